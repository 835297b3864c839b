// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The bench running while its supply is on: the circuit and every microcontroller's firmware
// followed in time and held to the wall clock, edits applied at the moment they are made, and
// every frame the running values as a simulation result the bench's views already read.
//
// One thread drives a runner (the lab's worker); it never waits for a build, which runs on a
// thread of its own. A circuit without capacitors or inductors and without firmware for its
// microcontrollers does not run: the operating point already shows all of it.

#include <atomic>
#include <functional>
#include <future>
#include <map>
#include <unordered_map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "firmware/sketch_build.h"
#include "live/live_circuit.h"
#include "live/run_clock.h"
#include "model/circuit.h"
#include "sim/simulation_result.h"
#include "sim/transient.h"

namespace vw::live {

enum class RunPhase {
  Off,       // the supply is off
  Still,     // nothing in the circuit changes in time: the operating point is the picture
  Building,  // the sketches are being built before power-on
  Running,
  Paused,
  Stopped,   // a fault ended the run
};

// One Arduino pin as it runs.
struct PinActivity {
  std::string pin;           // "d13", "a0"
  std::string mode;          // "OUTPUT", "INPUT", "INPUT_PULLUP"
  std::optional<int> level;  // the level it drives; none for an input
  double volts = 0;          // its net
  double duty = 0;           // share of its last period spent high (its level while steady)
  double frequency = 0;      // Hz of its last period; 0 while it holds its level
};

struct ChipActivity {
  std::string id;
  bool running = false;
  std::vector<PinActivity> pins;  // d0-d13, a0-a5
};

struct LiveFrame {
  RunPhase phase = RunPhase::Off;
  double simSeconds = 0;
  double speed = 1;  // the chosen pace
  double pace = 0;   // simulated seconds per real second kept lately
  bool behind = false;
  // The running values; null unless a run exists.
  std::shared_ptr<const SimulationResult> sim;
  std::vector<ChipActivity> chips;
  std::vector<std::string> oled;  // the first OLED's pixels as LiveResult::oled
  // Buzzers and speakers driven by a changing pin: the frequency they sound at, by part id.
  std::map<std::string, double> tones;
  // The last seconds of the scope's holes, times from the window's start.
  std::shared_ptr<const TransientResult> scope;
  std::optional<std::string> error;
  unsigned run = 0;  // counts power-ons and restarts
};

// What the running bench reports besides its frames.
struct RunnerEvent {
  enum class Kind { Serial, Baud, Firmware };
  Kind kind = Kind::Serial;
  std::string partId;
  std::string bytes;      // Serial
  double simSeconds = 0;  // Serial: when the first byte was written
  int baud = 0;           // Baud
  bool ok = false;        // Firmware: the new firmware runs
  bool built = true;      // Firmware: false when the sketch did not build
  std::string message;    // Firmware
};

using SketchBuild = std::function<firmware::SketchBuildResult(const std::string& sketch,
                                                              const std::atomic<bool>* cancel)>;

// Edits that keep the parts and how they are wired change the network of a running circuit;
// others start it again from power-on.
bool sameWiring(const CircuitRecord& a, const CircuitRecord& b);

// The bench's result with what the run shows now: the operating point's records for
// everything the run does not change, the running voltages, LEDs at their average current
// over the frame, motors, relays, capacitors, buzzers, chips and displays.
struct FrameInputs {
  const SimulationResult* base = nullptr;
  const CircuitRecord* circuit = nullptr;
  const LiveState* state = nullptr;
  // Average current of each element over the frame, by element id.
  const std::map<std::string, double>* averages = nullptr;
  const std::map<std::string, double>* tones = nullptr;
  // The supply's average current over the frame through the circuit's elements.
  std::optional<double> supplyCurrent;
};
SimulationResult runningResult(const FrameInputs& in);

class LiveRunner {
 public:
  static constexpr double kScopeWindow = 5;  // wall seconds the scope's live window shows

  LiveRunner(SketchBuild build, bool toolchain);
  ~LiveRunner();
  LiveRunner(const LiveRunner&) = delete;
  LiveRunner& operator=(const LiveRunner&) = delete;

  // The bench's circuit, its power switch and its operating point (`base`, for the records
  // the run leaves as they are).
  void setCircuit(CircuitRecord circuit, bool powerOn, std::shared_ptr<const SimulationResult> base,
                  double wall);
  void setPaused(bool paused, double wall);
  // From power-on again: capacitors discharged, chips reset.
  void restart(double wall);
  void setSpeed(double speed, double wall);
  void sendSerial(const std::string& bytes);
  // The holes the scope follows live (none while it does not).
  void setScopeHoles(std::vector<std::string> holes);

  // Takes finished builds and runs toward the clock's time for at most `budget` wall seconds
  // (`now` gives the wall clock).
  void step(const std::function<double()>& now, double budget);
  // The frame now; the LEDs' averages and the pins' news start again from here.
  LiveFrame frame(double wall);
  std::vector<RunnerEvent> takeEvents();

  RunPhase phase() const;
  double time() const;
  bool building() const { return building_.has_value() || !queued_.empty(); }
  const RunClock& clock() const { return clock_; }
  // Where a run is, for tests and measurements.
  const LiveCircuit* circuit() const { return live_.get(); }

 private:
  struct Build {
    std::string code;
    std::future<firmware::SketchBuildResult> result;
  };
  struct Meter {  // one pin's last period
    std::optional<double> lastRise;
    double period = 0;
    double duty = 0;
    double highSince = 0;
    double highTime = 0;  // high since lastRise
    bool high = false;
  };

  void powerUp(double wall);
  void reconcileFirmware(double wall);
  void startRun(double wall);
  void collectBuild(double wall);
  void meterPins(const std::vector<ChipNews>& news);
  void keepScope(const TransientResult& trace);
  std::vector<ChipActivity> chipActivity(const LiveState& state) const;
  std::map<std::string, double> toneFrequencies(const LiveState& state) const;
  void event(RunnerEvent e) { events_.push_back(std::move(e)); }

  SketchBuild build_;
  bool toolchain_;
  std::shared_ptr<std::atomic<bool>> cancel_ = std::make_shared<std::atomic<bool>>(false);

  CircuitRecord circuit_;
  bool powerOn_ = false;
  std::shared_ptr<const SimulationResult> base_;
  std::unique_ptr<LiveCircuit> live_;
  RunClock clock_;
  unsigned run_ = 0;

  // Firmware: the built sketches by their text, and what each chip runs.
  std::map<std::string, std::string> built_;   // sketch text -> ELF
  std::map<std::string, std::string> failed_;  // sketch text -> why
  std::map<std::string, std::string> loaded_;  // part id -> sketch text it runs
  std::map<std::string, std::string> reported_;  // part id -> failed text already reported
  std::optional<Build> building_;
  std::vector<std::string> queued_;
  bool waitingForBuilds_ = false;

  // Per frame.
  double frameTime_ = 0;
  std::unordered_map<std::string, double> frameCharges_;
  std::map<std::string, double> averages_;
  std::optional<double> supplyCurrent_;
  std::map<std::string, std::array<Meter, firmware::kArduinoPinCount>> meters_;
  std::map<std::string, int> bauds_;
  std::vector<RunnerEvent> events_;

  // The scope's live window.
  std::vector<std::string> scopeHoles_;
  std::vector<int> scopeProbe_;  // per scope hole: the recorded probe on its net, or -1
  bool scopeMapped_ = false;
  TransientResult scope_;  // absolute times
};

}  // namespace vw::live
