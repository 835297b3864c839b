// SPDX-License-Identifier: GPL-3.0-or-later
// The transient command and `spice --tran` run as a user runs them, and the power-on
// transient checked against ngspice running the product's own export: an RC charge, an RL
// rise, series RLCs from Q = 3 to 100, an LC tank over 1,000 cycles and an LED behind a
// resistor and a capacitor.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <map>
#include <sstream>
#include <sys/wait.h>

#include "cli_fixture.h"
#include "spice_table.h"
#include "model/circuit_json.h"

namespace vw {
namespace {

// R, 10 mH and C in series from the positive rail (clips on tp3 and tn3), as a "parts" array.
std::string seriesRlcParts(double ohms, double farads) {
  return R"([{"id": "r", "kind": "resistor", "pins": {"a": "tp4", "b": "E10"}, "props": {"resistance": )" +
         std::to_string(ohms) +
         R"(}}, {"id": "l", "kind": "inductor", "pins": {"a": "A10", "b": "E14"}, "props": {"inductance": 0.01}},
           {"id": "c", "kind": "capacitor", "pins": {"a": "A14", "b": "tn4"}, "props": {"capacitance": )" +
         std::to_string(farads) + "}}]";
}

// A tank: 1 µF from the positive rail to E10, 22 mH and R from there to the negative rail.
std::string tankParts(double ohms) {
  return R"([{"id": "c", "kind": "capacitor", "pins": {"a": "tp4", "b": "E10"}, "props": {"capacitance": 1e-6}},
           {"id": "l", "kind": "inductor", "pins": {"a": "A10", "b": "tn4"}, "props": {"inductance": 0.022}},
           {"id": "r", "kind": "resistor", "pins": {"a": "B10", "b": "tn5"}, "props": {"resistance": )" +
         std::to_string(ohms) + "}}]";
}

std::string circuitJson(const std::string& parts, double volts = 5) {
  return "{\"psuVoltage\": " + std::to_string(volts) +
         R"(, "psuPositive": "tp3", "psuNegative": "tn3", "parts": )" + parts + "}";
}

TEST_F(CliTest, TransientPrintsTheRcSampleCharging) {
  Outcome r = cli(std::string("transient ") + VOLTWRIGHT_EXAMPLES + "/rc-lpf.json");
  ASSERT_EQ(r.status, 0) << err();
  Json json = Json::parse(r.out);
  std::vector<std::string> keys;
  for (const auto& [key, value] : json.items()) keys.push_back(key);
  EXPECT_EQ(keys, (std::vector<std::string>{"time", "probes", "supplyCurrent", "events",
                                            "truncated"}));
  EXPECT_EQ(json["truncated"], false);
  const auto& time = json["time"];
  ASSERT_GT(time.size(), 10u);
  EXPECT_EQ(time.front(), 0);
  EXPECT_NEAR(time.back().get<double>(), 5, 1e-9);  // five times RC = 1 s
  // Every hole that carries a part pin, the capacitor's top among them.
  std::vector<std::string> holes;
  for (const auto& [hole, volts] : json["probes"].items()) holes.push_back(hole);
  EXPECT_EQ(holes, (std::vector<std::string>{"E10", "E15", "E20"}));
  const auto& top = json["probes"]["E15"];
  ASSERT_EQ(top.size(), time.size());
  for (std::size_t i = 0; i < time.size(); ++i)
    EXPECT_NEAR(top[i].get<double>(), 5 * (1 - std::exp(-time[i].get<double>())), 5e-3);
  EXPECT_EQ(json["supplyCurrent"].size(), time.size());
  EXPECT_TRUE(json["events"].empty());
}

TEST_F(CliTest, TransientOptionsAndTheirErrors) {
  std::string file = std::string(VOLTWRIGHT_EXAMPLES) + "/rc-lpf.json";
  Outcome r = cli("transient " + file + " --stop 0.5 --max-step 0.01 --probe E15 --probe tp10");
  ASSERT_EQ(r.status, 0) << err();
  Json json = Json::parse(r.out);
  EXPECT_NEAR(json["time"].back().get<double>(), 0.5, 1e-12);
  EXPECT_GE(json["time"].size(), 51u);  // no step longer than 10 ms
  EXPECT_EQ(json["probes"].size(), 2u);
  EXPECT_EQ(json["probes"]["tp10"].back(), 5);

  // Arguments that do not fit give the reason and the usage, and exit 2; a hole the board
  // lacks is an error of the input, one line and exit 1.
  struct Case {
    std::string args, message;
    int status;
  };
  const Case cases[] = {
      {"--stop 0", "--stop needs a time in seconds", 2},
      {"--stop abc", "--stop needs a time in seconds", 2},
      {"--max-step -1", "--max-step needs a time", 2},
      {"--probe", "--probe needs a hole name", 2},
      {"--frobnicate", "unknown option --frobnicate", 2},
      {"--probe Z99", "has no hole \"Z99\"", 1},
  };
  for (const auto& c : cases) {
    Outcome bad = cli("transient " + file + " " + c.args);
    std::string text = err();
    EXPECT_EQ(WEXITSTATUS(bad.status), c.status) << c.args;
    EXPECT_TRUE(bad.out.empty()) << c.args;
    EXPECT_NE(text.find(c.message), std::string::npos) << c.args << ": " << text;
    if (c.status == 2)
      EXPECT_NE(text.find("usage: voltwright-cli transient"), std::string::npos) << text;
    else
      EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 1) << text;
  }
  EXPECT_NE(cli("transient").status, 0);
}

TEST_F(CliTest, TransientThatRunsOutOfItsBudgetSaysSo) {
  // A tank with 1 MΩ: it rings for thousands of cycles.
  fs::path file = write("tank.json", circuitJson(tankParts(1e6)));
  // By default the budget grows with the rings' cycles: the run reaches its stop time.
  Outcome full = cli("transient " + file.string() + " --probe E10");
  ASSERT_EQ(full.status, 0) << err();
  Json json = Json::parse(full.out);
  EXPECT_EQ(json["truncated"], false);
  EXPECT_FALSE(json.contains("stoppedAt"));
  EXPECT_DOUBLE_EQ(json["time"].back().get<double>(), 22);  // five of the ring's decay times

  // An RC has no ring to widen the base budget: a longest step of 1 µs over 5 s cannot be
  // covered, and the run ends early and says where.
  Outcome cut = cli(std::string("transient ") + VOLTWRIGHT_EXAMPLES +
                    "/rc-lpf.json --probe E15 --max-step 1e-6");
  EXPECT_EQ(WEXITSTATUS(cut.status), 4);
  json = Json::parse(cut.out);
  EXPECT_EQ(json["truncated"], true);
  const double stoppedAt = json["stoppedAt"].get<double>();
  EXPECT_EQ(stoppedAt, json["time"].back().get<double>());
  EXPECT_NEAR(stoppedAt, 0.2, 1e-6);  // 200,000 steps of 1 µs
  EXPECT_NE(err().find("step budget"), std::string::npos) << err();
}

TEST_F(CliTest, SpiceTranWritesCapacitorsInductorsAndTheRun) {
  fs::path file = write("rlc.json", circuitJson(seriesRlcParts(20, 1e-6)));
  Outcome op = cli("spice " + file.string());
  ASSERT_EQ(op.status, 0) << err();
  EXPECT_NE(op.out.find(".op\n"), std::string::npos);
  EXPECT_EQ(op.out.find("\nc1 "), std::string::npos);
  Outcome tran = cli("spice " + file.string() + " --tran 0.002");
  ASSERT_EQ(tran.status, 0) << err();
  EXPECT_EQ(tran.out.find(".op\n"), std::string::npos);
  // From SPICE's own operating point at 0 V: capacitors discharged, windings without current.
  EXPECT_NE(tran.out.find("\nc1 n_a14 0 9.9999999999999995e-07\n"), std::string::npos)
      << tran.out;
  EXPECT_NE(tran.out.find(" 0.01\n"), std::string::npos) << tran.out;
  EXPECT_EQ(tran.out.find("uic"), std::string::npos) << tran.out;
  // The supply switches on within a billionth of the run, as the product switches it.
  EXPECT_NE(tran.out.find("\nvsupply n_tp1 0 pwl(0 0 2.0000000000000004e-12 5)\n"),
            std::string::npos)
      << tran.out;
  EXPECT_NE(tran.out.find("\n.options reltol=1e-6 abstol=1e-12 vntol=1e-9 nopage\n"),
            std::string::npos)
      << tran.out;
  // A thousandth of the run as print and longest step, up to 2 ms, from power-on; this ring
  // (Q = 5) keeps its phase at that step.
  const auto tranLine = tran.out.find("\n.tran ");
  ASSERT_NE(tranLine, std::string::npos) << tran.out;
  const std::string line = tran.out.substr(tranLine + 1, tran.out.find('\n', tranLine + 1) - tranLine - 1);
  double step = 0, stop = 0, start = -1, longest = 0;
  ASSERT_EQ(std::sscanf(line.c_str(), ".tran %lf %lf %lf %lf", &step, &stop, &start, &longest), 4)
      << line;
  EXPECT_DOUBLE_EQ(step, 2e-6);
  EXPECT_DOUBLE_EQ(stop, 2e-3);
  EXPECT_EQ(start, 0);
  EXPECT_DOUBLE_EQ(longest, 2e-6);
  // Every net that carries a part pin is saved and printed, the reference aside.
  EXPECT_NE(tran.out.find("\n.save v(n_tp1) v(n_a10) v(n_a14)\n.print tran v(n_tp1) v(n_a10) "
                          "v(n_a14)\n"),
            std::string::npos)
      << tran.out;
  Outcome probed = cli("spice " + file.string() + " --tran 0.002 --probe E14 --probe A14");
  EXPECT_NE(probed.out.find("\n.save v(n_a14)\n"), std::string::npos) << probed.out;

  // A ring of Q = 100 over a thousand cycles needs far shorter steps of SPICE's trapezoidal
  // rule than a thousandth of the run.
  fs::path tank = write("tank.json", circuitJson(tankParts(15000)));
  Outcome ring = cli("spice " + tank.string() + " --tran 0.93193");
  const auto ringLine = ring.out.find("\n.tran ");
  ASSERT_NE(ringLine, std::string::npos) << ring.out;
  ASSERT_EQ(std::sscanf(ring.out.c_str() + ringLine + 1, ".tran %lf %lf %lf %lf", &step, &stop,
                        &start, &longest),
            4);
  const double period = 2 * M_PI * std::sqrt(0.022 * 1e-6);
  EXPECT_GT(period / longest, 500);
  EXPECT_LT(period / longest, 2000);

  struct Case {
    std::string args, message;
  };
  const Case cases[] = {{"--tran -1", "--tran needs a stop time"},
                        {"--probe E10", "--probe needs --tran"},
                        {"--tran 1 --probe", "--probe needs a hole name"}};
  for (const auto& c : cases) {
    Outcome bad = cli("spice " + file.string() + " " + c.args);
    EXPECT_EQ(WEXITSTATUS(bad.status), 2) << c.args;
    EXPECT_NE(err().find(c.message), std::string::npos) << c.args << ": " << err();
  }
  Outcome noHole = cli("spice " + file.string() + " --tran 1 --probe Z99");
  EXPECT_EQ(WEXITSTATUS(noHole.status), 1);
}

struct CrossCheck {
  const char* name;
  double volts;
  std::string parts;
  std::vector<std::string> probes;
  const char* stopArgs = "";  // none: the product's default stop
};

// The product's power-on transient against ngspice running the product's own export, as it
// comes: circuits that settle and rings that must stay in phase for hundreds of cycles.
TEST_F(CliTest, TransientAgreesWithNgspiceOnItsOwnExport) {
  if (std::string(VOLTWRIGHT_NGSPICE).empty() || !fs::exists(VOLTWRIGHT_NGSPICE))
    GTEST_SKIP() << "ngspice is not installed; the SPICE cross-check is skipped";
  const CrossCheck checks[] = {
      {"RC charge", 9,
       R"([{"id": "r", "kind": "resistor", "pins": {"a": "tp4", "b": "E10"}, "props": {"resistance": 4700}},
           {"id": "c", "kind": "capacitor", "pins": {"a": "A10", "b": "tn4"}, "props": {"capacitance": 2.2e-5}}])",
       {"E10"}},
      {"RL rise", 9,
       R"([{"id": "r", "kind": "resistor", "pins": {"a": "tp4", "b": "E10"}, "props": {"resistance": 47}},
           {"id": "l", "kind": "inductor", "pins": {"a": "A10", "b": "tn4"}, "props": {"inductance": 0.1}}])",
       {"E10"}},
      {"series RLC", 9, seriesRlcParts(22, 1e-6), {"E10", "E14"}},
      {"LED, R and C", 9,
       R"([{"id": "r", "kind": "resistor", "pins": {"a": "tp4", "b": "E10"}, "props": {"resistance": 1000}},
           {"id": "c", "kind": "capacitor", "pins": {"a": "A10", "b": "tn4"}, "props": {"capacitance": 1e-5}},
           {"id": "led", "kind": "led", "pins": {"a": "B10", "k": "E20"}, "props": {"ledColor": "green"}},
           {"id": "r2", "kind": "resistor", "pins": {"a": "A20", "b": "tn5"}, "props": {"resistance": 100}}])",
       {"E10", "E20"}},
      // R, 10 mH and 10 µF in series: Q of 3, 31 and 100.
      {"RLC, Q = 3", 5, seriesRlcParts(10, 1e-5), {"E10", "E14"}},
      {"RLC, Q = 31", 5, seriesRlcParts(1, 1e-5), {"E10", "E14"}},
      {"RLC, Q = 100", 5, seriesRlcParts(0.3, 1e-5), {"E10", "E14"}},
      // A tank of Q = 100 with 15 kΩ, over 1,000 cycles of 0.93 ms.
      {"LC tank", 5, tankParts(15000), {"E10"}, " --stop 0.93193"},
  };
  std::printf("SPICE agreement: circuit, probe, our points, SPICE points, largest |ours - ngspice|\n");
  for (const auto& check : checks) {
    SCOPED_TRACE(check.name);
    fs::path file = write("circuit.json", circuitJson(check.parts, check.volts));
    std::string probeArgs;
    for (const auto& p : check.probes) probeArgs += " --probe " + p;
    Outcome ours = cli("transient " + file.string() + probeArgs + check.stopArgs);
    ASSERT_EQ(ours.status, 0) << err();
    Json json = Json::parse(ours.out);
    std::vector<double> time = json["time"].get<std::vector<double>>();
    double stop = time.back();

    std::ostringstream stopText;
    stopText.precision(17);
    stopText << stop;
    Outcome spice = cli("spice " + file.string() + " --tran " + stopText.str() + probeArgs);
    ASSERT_EQ(spice.status, 0) << err();
    // "* n_e10: E10 A10 ..." names the node of each hole.
    std::map<std::string, std::string> nodeOfHole;
    std::istringstream lines(spice.out);
    for (std::string line; std::getline(lines, line);) {
      if (line.rfind("* n_", 0) != 0) continue;
      std::istringstream words(line.substr(2));
      std::string name;
      words >> name;
      name.pop_back();
      for (std::string h; words >> h;) nodeOfHole[h] = name;
    }
    fs::path cir = write("circuit.cir", spice.out);
    Outcome ngspice = run(std::string(VOLTWRIGHT_NGSPICE) + " -b " + cir.string() + " 2>&1");
    SpiceTable table = readSpiceTable(ngspice.out);
    ASSERT_GT(table.names.size(), 1u) << ngspice.out.substr(0, 2000);
    ASSERT_EQ(table.names[0], "time");
    const std::vector<double>& t = table.columns[0];
    ASSERT_GT(t.size(), 100u) << ngspice.out.substr(0, 2000);
    EXPECT_NEAR(t.back(), stop, stop * 1e-9);
    for (const auto& probe : check.probes) {
      std::string vector = "v(" + nodeOfHole.at(probe) + ")";
      auto column = std::find(table.names.begin(), table.names.end(), vector);
      ASSERT_NE(column, table.names.end()) << vector;
      std::vector<double> expected =
          interpolate(t, table.columns[static_cast<std::size_t>(column - table.names.begin())], time);
      const auto& mine = json["probes"][probe];
      double worst = 0;
      for (std::size_t i = 0; i < time.size(); ++i) {
        // At t = 0 the product has switched on; SPICE's supply is still at 0 V.
        if (time[i] == 0) continue;
        double diff = std::fabs(mine[i].get<double>() - expected[i]);
        worst = std::max(worst, diff);
        EXPECT_LE(diff, 1e-3 * check.volts) << probe << " at t = " << time[i];
      }
      std::printf("  %-14s %-4s %6zu %8zu  %.2e V (%.3f %% of supply)\n", check.name,
                  probe.c_str(), time.size(), t.size(), worst, 100 * worst / check.volts);
    }
  }
}

}  // namespace
}  // namespace vw
