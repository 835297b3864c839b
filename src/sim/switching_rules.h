// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The figures and decisions of thyristors, triacs and diacs, shared by the operating point
// and the transient so both switch at the same thresholds.

#include <algorithm>
#include <cmath>

#include "model/catalogue.h"

namespace vw {

inline constexpr double kThyristorOnResistance = 0.8;
inline constexpr double kThyristorForwardVoltage = 0.9;
inline constexpr double kTriacOnResistance = 0.6;
inline constexpr double kTriacForwardVoltage = 0.8;
inline constexpr double kBlockingResistance = 1e6;
inline constexpr double kDiacOffResistance = 1e7;
inline constexpr double kDiacOnResistance = 20;
inline constexpr double kGateResistance = 470;
inline constexpr double kLeastTriggerVoltage = 0.5;
inline constexpr double kTriacCarryHolding = 0.005;

struct GateDrive {
  double current = 0;  // Ig, A
  bool triggers = false;
};

// Vak and Vgk across a thyristor, and the current through its gate's net.
inline GateDrive thyristorGate(const GateTriggeredModel& model, double vak, double vgk,
                               double gateNetCurrent) {
  double ig = std::max(gateNetCurrent, std::max(0.0, (vgk - model.vgt) / kGateResistance));
  return {ig, vak > kLeastTriggerVoltage && vgk >= model.vgt && ig >= model.igt};
}

// Vmt = V(mt2) - V(mt1) and Vg = V(g) - V(mt1); either polarity triggers.
inline GateDrive triacGate(const GateTriggeredModel& model, double vmt, double vg,
                           double gateNetCurrent) {
  double ig =
      std::max(gateNetCurrent, std::max(0.0, (std::fabs(vg) - model.vgt) / kGateResistance));
  return {ig, std::fabs(vmt) > kLeastTriggerVoltage && std::fabs(vg) >= model.vgt &&
                  ig >= model.igt};
}

inline double thyristorAnodeCurrent(double vak) {
  return std::max(0.0, (vak - kThyristorForwardVoltage) / kThyristorOnResistance);
}
inline double triacMainCurrent(double vmt) {
  return std::max(0.0, (std::fabs(vmt) - kTriacForwardVoltage) / kTriacOnResistance);
}

// A latched device holds down to ih; a triggered one (or one with its on-element) latches
// from il.
inline bool keepsConducting(const GateTriggeredModel& model, bool latched, bool triggeredOrOn,
                            double current) {
  return latched ? current >= model.ih : triggeredOrOn && current >= model.il;
}

inline double diacBreakover(const Part& part) {
  return diacModel(part.props.text("diacModel")).vbo;
}

}  // namespace vw
