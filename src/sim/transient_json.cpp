// SPDX-License-Identifier: GPL-3.0-or-later
#include "sim/transient_json.h"

namespace vw {
namespace {

Json numbers(const std::vector<double>& values) {
  Json out = Json::array();
  for (double v : values) out.push_back(jsonNumber(v));
  return out;
}

}  // namespace

Json toJson(const TransientResult& result) {
  Json out = Json::object();
  out["time"] = numbers(result.time);
  Json probes = Json::object();
  for (const auto& probe : result.probes) probes[probe.hole] = numbers(probe.volts);
  out["probes"] = std::move(probes);
  out["supplyCurrent"] = numbers(result.supplyCurrent);
  Json events = Json::array();
  for (const auto& e : result.events)
    events.push_back({{"time", jsonNumber(e.time)}, {"part", e.part}, {"event", e.event}});
  out["events"] = std::move(events);
  out["truncated"] = result.truncated;
  if (result.truncated) out["stoppedAt"] = jsonNumber(result.stoppedAt());
  return out;
}

}  // namespace vw
