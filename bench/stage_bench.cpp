// SPDX-License-Identifier: GPL-3.0-or-later
// CPU work of the 3D stage on a crowded "full-1660" board with 150 working parts: what a new
// input costs when only a part, the hover hole, the selection or the hole tints changed (each
// iteration includes handing the stage a copy of the input, as the lab does; overlay_bench
// times a pointer move with its lit net), and a frame when nothing changes (the animation step
// and the draw list the renderer would submit).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>
#include <string>
#include <vector>

#include "model/catalogue.h"
#include "scene/camera.h"
#include "scene/picking.h"
#include "scene/stage.h"
#include "scene/still_items.h"

namespace vw {
namespace {

StageInput crowdedBench() {
  StageInput in;
  in.circuit.boardId = "full-1660";
  in.circuit.psuPositive = "otp1";
  in.circuit.psuNegative = "otn1";
  const std::string rows = "ABCDEFGHIJKLMNOPQRST";
  std::size_t row = 0;
  int column = 1;
  const std::vector<PartKind>& kinds = partKinds();
  for (int i = 0; i < 150; ++i) {
    const PartKind& kind = kinds[static_cast<std::size_t>(i) % kinds.size()];
    const int width = static_cast<int>(kind.pins.size());
    if (column + width > 63) {
      row = (row + 1) % rows.size();
      column = 1;
    }
    Part part{kind.kind + "_" + std::to_string(i), kind.kind, {}, {}};
    for (const std::string& pin : kind.pins)
      part.pins.set(pin, rows[row] + std::to_string(column++));
    ++column;
    SimulationResult& sim = in.sim;
    const std::string& id = part.id;
    if (kind.kind == "led") sim.leds.set(id, {id, true, 0.01, 0.7, false});
    if (kind.kind == "motor") {
      MotorRecord m;
      m.id = id;
      m.on = true;
      m.speed = 0.6;
      m.direction = 1;
      sim.motors.set(id, m);
    }
    if (kind.kind == "buzzer") sim.buzzers.set(id, {id, true, 0.5, 0.02, false});
    if (kind.kind == "relay") sim.relays.set(id, {id, true, 5});
    if (kind.kind == "transistor") sim.transistors.set(id, {id, true, 0.7, 0.01});
    if (kind.kind == "lcd") {
      LcdRecord lcd;
      lcd.id = id;
      lcd.powered = true;
      lcd.text = "Hello, world!";
      lcd.electricalState = "normal";
      sim.lcds.set(id, lcd);
    }
    in.circuit.parts.push_back(std::move(part));
  }
  for (int i = 0; i < 40; ++i)
    in.circuit.wires.push_back({"w" + std::to_string(i), "otp" + std::to_string(i + 2),
                                "A" + std::to_string(i + 2), i % 2 ? "red" : "black"});
  in.sim.supplyCurrent = in.supplyCurrent = 0.05;
  return in;
}

// What the renderer does on the CPU before it issues draws: sort the visible items into
// opaque, transparent (back to front) and additive passes.
std::size_t drawList(const Scene& scene, const OrbitCamera& camera) {
  std::vector<std::size_t> opaque, additive;
  std::vector<std::pair<double, std::size_t>> transparent;
  const glm::dvec3 eye = camera.position();
  for (std::size_t i = 0; i < scene.items.size(); ++i) {
    const SceneItem& item = scene.items[i];
    if (!item.visible) continue;
    bool blended = false, add = false;
    if (const auto* lit = std::get_if<LitMaterial>(&item.material)) blended = lit->transparent;
    if (const auto* unlit = std::get_if<UnlitMaterial>(&item.material))
      blended = unlit->transparent, add = unlit->additive;
    if (add) {
      additive.push_back(i);
    } else if (blended) {
      const glm::dvec3 at(item.transform[3]);
      transparent.emplace_back(glm::distance(at, eye), i);
    } else {
      opaque.push_back(i);
    }
  }
  std::sort(transparent.begin(), transparent.end(), std::greater<>());
  return opaque.size() + transparent.size() + additive.size();
}

void BM_PartChanged(benchmark::State& state) {
  StageInput in = crowdedBench();
  Stage stage;
  stage.setInput(in);
  double ohms = 1000;
  for (auto _ : state) {
    in.circuit.parts[0].props.set("resistance", ohms += 10);
    stage.setInput(in);
    benchmark::DoNotOptimize(stage.scene().items.size());
  }
  state.counters["items"] = static_cast<double>(stage.scene().items.size());
}
BENCHMARK(BM_PartChanged)->Unit(benchmark::kMillisecond);

// The hover hole moves between two holes, as under a moving pointer.
void BM_HoverChanged(benchmark::State& state) {
  StageInput in = crowdedBench();
  Stage stage;
  stage.setInput(in);
  bool flip = false;
  for (auto _ : state) {
    in.hoverHole = (flip = !flip) ? "B5" : "B6";
    stage.setInput(in);
    benchmark::DoNotOptimize(stage.scene().items.size());
  }
}
BENCHMARK(BM_HoverChanged)->Unit(benchmark::kMillisecond);

void BM_SelectionChanged(benchmark::State& state) {
  StageInput in = crowdedBench();
  Stage stage;
  stage.setInput(in);
  std::size_t next = 0;
  for (auto _ : state) {
    in.selectedId = in.circuit.parts[next++ % in.circuit.parts.size()].id;
    stage.setInput(in);
    benchmark::DoNotOptimize(stage.scene().items.size());
  }
}
BENCHMARK(BM_SelectionChanged)->Unit(benchmark::kMillisecond);

// A voltage overlay repaints one strip of five holes.
void BM_HoleTintsChanged(benchmark::State& state) {
  StageInput in = crowdedBench();
  Stage stage;
  stage.setInput(in);
  int column = 1;
  for (auto _ : state) {
    in.holeTints.clear();
    column = column % 60 + 1;
    for (const char* row : {"A", "B", "C", "D", "E"})
      in.holeTints[row + std::to_string(column)] = {Color{34, 197, 94}, 0.8};
    stage.setInput(in);
    benchmark::DoNotOptimize(stage.scene().items.size());
  }
}
BENCHMARK(BM_HoleTintsChanged)->Unit(benchmark::kMillisecond);

void BM_IdleFrame(benchmark::State& state) {
  Stage stage;
  stage.setInput(crowdedBench());
  const OrbitCamera camera;
  double t = 0;
  for (auto _ : state) {
    t += 1 / 60.0;
    benchmark::DoNotOptimize(stage.step(t, 1 / 60.0));
    benchmark::DoNotOptimize(drawList(stage.scene(), camera));
  }
  state.counters["items"] = static_cast<double>(stage.scene().items.size());
}
BENCHMARK(BM_IdleFrame)->Unit(benchmark::kMillisecond);

// Telling still items from moving ones, done on every frame where the kept picture is used.
void BM_StillItemsObserved(benchmark::State& state) {
  Stage stage;
  stage.setInput(crowdedBench());
  StillItems still;
  double t = 0;
  for (auto _ : state) {
    t += 1 / 60.0;
    state.PauseTiming();
    stage.step(t, 1 / 60.0);
    state.ResumeTiming();
    still.observe(stage.scene().items);
    benchmark::DoNotOptimize(still.still(0));
  }
  state.counters["items"] = static_cast<double>(stage.scene().items.size());
}
BENCHMARK(BM_StillItemsObserved)->Unit(benchmark::kMillisecond);

// Hovering: the pick under the pointer, done on every pointer move.
void BM_PickUnderPointer(benchmark::State& state) {
  Stage stage;
  stage.setInput(crowdedBench());
  const OrbitCamera camera;
  MeshLibrary meshes;
  const Ray ray = screenRay(camera, 1280, 800, 640, 400);
  for (auto _ : state)
    benchmark::DoNotOptimize(pickScene(stage.scene(), stage.board(), ray, meshes).size());
}
BENCHMARK(BM_PickUnderPointer)->Unit(benchmark::kMillisecond);

// Which labels other bodies hide: measured afresh for a new scene, and again for a moved eye
// over the same scene (the orbiting camera, a few times a second).
glm::dvec3 orbitEye(int step) {
  const OrbitCamera camera;
  const glm::dvec3 from = camera.position() - camera.target();
  const double angle = 0.01 * (step % 100);
  return camera.target() + glm::dvec3(from.x * std::cos(angle) + from.z * std::sin(angle), from.y,
                                      -from.x * std::sin(angle) + from.z * std::cos(angle));
}

void BM_LabelsHiddenNewScene(benchmark::State& state) {
  Stage stage;
  stage.setInput(crowdedBench());
  MeshLibrary meshes;
  const glm::dvec3 eye = OrbitCamera().position();
  for (auto _ : state) {
    LabelOcclusion occlusion;
    benchmark::DoNotOptimize(occlusion.hidden(stage.scene(), eye, meshes));
  }
  state.counters["labels"] = static_cast<double>(stage.scene().labels.size());
}
BENCHMARK(BM_LabelsHiddenNewScene)->Unit(benchmark::kMillisecond);

void BM_LabelsHiddenOrbiting(benchmark::State& state) {
  Stage stage;
  stage.setInput(crowdedBench());
  MeshLibrary meshes;
  LabelOcclusion occlusion;
  int step = 0;
  for (auto _ : state)
    benchmark::DoNotOptimize(occlusion.hidden(stage.scene(), orbitEye(++step), meshes));
}
BENCHMARK(BM_LabelsHiddenOrbiting)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vw

BENCHMARK_MAIN();
