// SPDX-License-Identifier: GPL-3.0-or-later
// Renders the led-blink sample on the stage and checks what a person would see by regions
// of colour. The frame is saved as stage_led_blink.png beside this program.

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QOpenGLContext>
#include <QOpenGLFramebufferObject>
#include <QOpenGLFunctions>
#include <QSignalSpy>
#include <QPointingDevice>
#include <QTest>
#include <algorithm>
#include <chrono>
#include <glm/geometric.hpp>
#include <glm/mat4x4.hpp>
#include <memory>
#include <vector>

#include "model/board.h"
#include "model/samples.h"
#include "render/renderer.h"
#include "render/stage_widget.h"
#include "scene/stage.h"
#include "scene/wire_route.h"
#include "../scene/crowded_bench.h"

namespace vw {
namespace {

StageInput ledBlinkInput(bool powerOn) {
  StageInput in;
  for (const SampleProject& p : makeSampleProjects())
    if (p.id == "led-blink") in.circuit = p.circuit;
  in.powerOn = powerOn;
  in.supplyCurrent = 0.012;
  return in;
}

// The led-blink sample powered with its LED lit, whose light on the bench flickers from frame
// to frame.
StageInput litLedInput() {
  StageInput in = ledBlinkInput(true);
  const std::string& led = in.circuit.parts[0].id;
  in.sim.leds.set(led, {led, true, 0.015, 0.9, false});
  return in;
}

// The pixel of a world point in an image of the widget's framebuffer.
QPoint pixelOf(StageWidget& w, const QImage& image, const glm::dvec3& p) {
  const glm::mat4 vp =
      w.camera().projectionMatrix(double(image.width()) / image.height()) * w.camera().viewMatrix();
  const glm::vec4 clip = vp * glm::vec4(glm::vec3(p), 1);
  const double x = (clip.x / clip.w + 1) / 2 * image.width();
  const double y = (1 - clip.y / clip.w) / 2 * image.height();
  return {int(x), int(y)};
}

// Mean colour of a small square around a pixel.
QColor meanAround(const QImage& image, QPoint at, int r = 2) {
  double sum[3] = {};
  int n = 0;
  for (int y = at.y() - r; y <= at.y() + r; ++y)
    for (int x = at.x() - r; x <= at.x() + r; ++x) {
      if (!image.valid(x, y)) continue;
      const QColor c = image.pixelColor(x, y);
      sum[0] += c.red(), sum[1] += c.green(), sum[2] += c.blue();
      ++n;
    }
  if (n == 0) return {};
  return QColor(int(sum[0] / n), int(sum[1] / n), int(sum[2] / n));
}

// Pixels whose colours differ by more than 2 of 255 in a channel.
int differingPixels(const QImage& a, const QImage& b) {
  int differing = 0;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x) {
      const QColor p = a.pixelColor(x, y), q = b.pixelColor(x, y);
      differing += std::max({std::abs(p.red() - q.red()), std::abs(p.green() - q.green()),
                             std::abs(p.blue() - q.blue())}) > 2;
    }
  return differing;
}

// A renderer of its own drawing into a target of its own at a quality level, for what its
// frames show and tell. Needs a current context.
struct OwnRenderer {
  OwnRenderer(int width, int height)
      : target(width, height, QOpenGLFramebufferObject::CombinedDepthStencil) {
    ready = renderer.initialize(&error);
  }
  ~OwnRenderer() { renderer.release(); }
  const RenderStats& draw(const Scene& scene, const OrbitCamera& camera, int level) {
    renderer.setQuality(qualityLevel(level));
    target.bind();
    renderer.render(scene, camera, target.width(), target.height(), target.handle());
    return renderer.stats();
  }

  Renderer renderer;
  QString error;
  bool ready = false;
  QOpenGLFramebufferObject target;
};

// Two renderers drawing the same frames, each into a target of its own with depth and
// stencil together as an OpenGL view has them: one keeps the still items as a picture, the
// other draws everything anew. Needs a current context.
struct KeptAndFresh {
  static constexpr int kWidth = 480, kHeight = 300;
  KeptAndFresh(int level, std::chrono::milliseconds lightCatchUp) {
    ready = kept.initialize(&error) && fresh.initialize(&error);
    kept.setKeepStillPicture(true);
    kept.setLightCatchUp(lightCatchUp);
    for (Renderer* r : {&kept, &fresh}) r->setQuality(qualityLevel(level));
  }
  ~KeptAndFresh() {
    kept.release();
    fresh.release();
  }
  void render(const Scene& scene, const OrbitCamera& camera) {
    // Nothing is taken from what the target held: the kept picture brings its own depths.
    keptTarget.bind();
    QOpenGLContext::currentContext()->functions()->glClear(GL_COLOR_BUFFER_BIT |
                                                           GL_DEPTH_BUFFER_BIT);
    kept.render(scene, camera, kWidth, kHeight, keptTarget.handle());
    fresh.render(scene, camera, kWidth, kHeight, freshTarget.handle());
  }
  // Whether the kept picture shows what drawing everything anew shows.
  bool alike() {
    return differingPixels(keptTarget.toImage(), freshTarget.toImage()) <= kWidth * kHeight / 2000;
  }
  const RenderStats& stats() const { return kept.stats(); }

  Renderer kept, fresh;
  QString error;
  bool ready = false;
  QOpenGLFramebufferObject keptTarget{kWidth, kHeight,
                                      QOpenGLFramebufferObject::CombinedDepthStencil};
  QOpenGLFramebufferObject freshTarget{kWidth, kHeight,
                                       QOpenGLFramebufferObject::CombinedDepthStencil};
};

class StageRender : public ::testing::Test {
 protected:
  void SetUp() override {
    widget.resize(960, 600);
    // The full picture at every frame: the automatic level follows the machine's load.
    widget.setQualityChoice(RenderQuality::High);
    widget.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&widget));
    ASSERT_TRUE(widget.glError().isEmpty()) << widget.glError().toStdString();
  }
  // Lets the flow and the camera settle for a few frames.
  QImage frame(const StageInput& in) {
    widget.setInput(in);
    for (int i = 0; i < 3; ++i) widget.grabFramebuffer();
    return widget.grabFramebuffer();
  }
  StageWidget widget;
};

TEST_F(StageRender, LedBlinkShowsBoardSupplyAndLamp) {
  const QImage image = frame(ledBlinkInput(true));
  image.save(QCoreApplication::applicationDirPath() + "/stage_led_blink.png");
  const Board& board = widget.stage().board();
  const double gx = supplyCentreX(board);

  // The board's top in the centre channel between two columns: light and warm.
  const QColor top = meanAround(image, pixelOf(widget, image, {0.1, 0.34, 0}));
  EXPECT_GT(top.red(), 150);
  EXPECT_GE(top.red(), top.blue());
  // An empty hole, drawn with only its outside faces: dark on the light board.
  const Vec3 hole = board.holePosition("J50");
  const QColor holeTop = meanAround(image, pixelOf(widget, image, {hole.x, hole.y + 0.02, hole.z}), 1);
  EXPECT_LT(holeTop.red(), 90);
  // The lamp glows green.
  const QColor lamp = meanAround(image, pixelOf(widget, image, {gx + 0.7, 0.84, 0.42}), 1);
  EXPECT_GT(lamp.green(), 150);
  EXPECT_GT(lamp.green(), lamp.red() + 40);
  EXPECT_GT(lamp.green(), lamp.blue() + 40);
  // Far corner: the night background.
  const QColor sky = image.pixelColor(5, 5);
  EXPECT_NEAR(sky.red(), 0x0a, 6);
  EXPECT_NEAR(sky.green(), 0x10, 6);
  EXPECT_NEAR(sky.blue(), 0x18, 6);
  // The display shows red digits somewhere on its face.
  const QPoint display = pixelOf(widget, image, {gx + 0.69, 0.85, -0.15});
  int redPixels = 0;
  for (int y = display.y() - 12; y <= display.y() + 12; ++y)
    for (int x = display.x() - 30; x <= display.x() + 30; ++x) {
      const QColor c = image.valid(x, y) ? image.pixelColor(x, y) : QColor();
      redPixels += c.red() > 120 && c.red() > 2 * c.green();
    }
  EXPECT_GT(redPixels, 5);

  // Power off: the lamp turns grey.
  const QImage off = frame(ledBlinkInput(false));
  const QColor dark = meanAround(off, pixelOf(widget, off, {gx + 0.7, 0.84, 0.42}), 1);
  EXPECT_LT(std::abs(dark.green() - dark.red()), 40);
  EXPECT_LT(dark.green(), 150);
}

TEST_F(StageRender, MeshesAreUploadedOnlyWhenTheyChange) {
  StageInput in = ledBlinkInput(true);
  frame(in);
  in.selectedId = in.circuit.wires[0].id;  // new colour, same tube
  frame(in);
  EXPECT_EQ(widget.renderStats().meshUploads, 0);
  const std::size_t before = widget.renderStats().cachedMeshes;

  in.circuit.boardId = "full-1660";
  frame(in);
  in.circuit.boardId = "standard-830";
  widget.setInput(in);
  widget.grabFramebuffer();
  EXPECT_GT(widget.renderStats().meshUploads, 0);
  widget.grabFramebuffer();
  EXPECT_EQ(widget.renderStats().meshUploads, 0);
  EXPECT_EQ(widget.renderStats().cachedMeshes, before);  // the other board's meshes are gone
  // Holes are one draw; only the animated swarms re-upload their instances per frame.
  EXPECT_LE(widget.renderStats().instanceUploads, 2 + int(in.circuit.wires.size()));
}

// The renderer's draws follow the kinds of mesh and material on the bench: three times the
// parts and wires take hardly a draw more (see scene/draw_batches.h), and a frame takes far
// fewer draws than there are pieces to draw.
TEST_F(StageRender, CrowdedBenchDrawsByKindsNotParts) {
  auto drawsWith = [&](int copies) {
    frame(testing::crowdedBench(copies));
    return widget.renderStats().drawCalls;
  };
  const int few = drawsWith(2), many = drawsWith(6);
  EXPECT_LE(many, few + few / 10);
  const auto& items = widget.stage().scene().items;
  const auto shown = std::count_if(items.begin(), items.end(), [](const SceneItem& item) {
    return item.visible && !(item.instanced && item.instances.empty());
  });
  EXPECT_LT(many, shown / 3);
}

// Presses reach the nearest hole or else the floor; a wire answers a whole click.
TEST_F(StageRender, PointerPressesRouteToHolesFloorAndWires) {
  const StageInput in = ledBlinkInput(true);
  const QImage image = frame(in);
  const Board& board = widget.stage().board();
  auto hole = [&](const char* name) {
    const Vec3 p = board.holePosition(name);
    return pixelOf(widget, image, {p.x, p.y, p.z});
  };
  const QPoint body = pixelOf(widget, image, {0.1, 0.34, 0});  // centre channel

  struct Case {
    Qt::MouseButton button;
    QPoint at;
    QStringList holes;
    QStringList selections;
  };
  const Case cases[] = {{Qt::LeftButton, hole("E20"), {"E20"}, {}},
                        {Qt::LeftButton, hole("tn40"), {"tn40"}, {}},
                        {Qt::RightButton, hole("E20"), {}, {}},  // stops at the hole
                        {Qt::LeftButton, body, {}, {""}},
                        {Qt::RightButton, body, {}, {""}}};
  for (const Case& c : cases) {
    QSignalSpy holes(&widget, &StageWidget::holePressed);
    QSignalSpy selections(&widget, &StageWidget::selectRequested);
    QTest::mouseClick(&widget, c.button, {}, c.at);
    QStringList gotHoles, gotSelections;
    for (const auto& args : holes) gotHoles << args.at(0).toString();
    for (const auto& args : selections) gotSelections << args.at(0).toString();
    EXPECT_EQ(gotHoles, c.holes) << c.at.x() << "," << c.at.y();
    EXPECT_EQ(gotSelections, c.selections) << c.at.x() << "," << c.at.y();
  }

  // Moving without a button marks the hole under the pointer, once per change.
  QSignalSpy hovered(&widget, &StageWidget::holeHovered);
  // Sent to the stage itself: the window system's cursor may lie over another test's window.
  for (QPoint at : {hole("E20"), hole("E20") + QPoint(1, 0), body}) {
    QMouseEvent move(QEvent::MouseMove, QPointF(at), widget.mapToGlobal(QPointF(at)), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(&widget, &move);
  }
  ASSERT_EQ(hovered.size(), 2);
  EXPECT_EQ(hovered[0].at(0).toString(), "E20");
  EXPECT_EQ(hovered[1].at(0).toString(), "");

  // The black wire E15-A15: its run above the board, between the two holes.
  const Wire& wire = in.circuit.wires[2];
  ASSERT_EQ(wire.a, "E15");
  const Vec3 a = board.holePosition(wire.a), b = board.holePosition(wire.b);
  const auto pts = flatWirePoints({{a.x, a.y, a.z}, {b.x, b.y, b.z}}, 0.34);
  QSignalSpy selections(&widget, &StageWidget::selectRequested);
  QTest::mouseClick(&widget, Qt::LeftButton, {}, pixelOf(widget, image, (pts[1] + pts[2]) * 0.5));
  ASSERT_EQ(selections.size(), 2);
  EXPECT_EQ(selections[0].at(0).toString(), "");  // the press reached the floor first
  EXPECT_EQ(selections[1].at(0).toString(), QString::fromStdString(wire.id));
}

TEST_F(StageRender, TouchPinchesPansAndPressesWithOneFinger) {
  const StageInput in = ledBlinkInput(true);
  const QImage image = frame(in);
  QPointingDevice* screen = QTest::createTouchDevice();
  const double distance = widget.camera().distance();
  const glm::dvec3 target = widget.camera().target();
  // Two fingers spread apart and move right together.
  QTest::touchEvent(&widget, screen).press(0, {400, 300}).press(1, {500, 300});
  QTest::touchEvent(&widget, screen).move(0, {380, 300}).move(1, {520, 300});
  QTest::touchEvent(&widget, screen).move(0, {420, 300}).move(1, {560, 300});
  QTest::touchEvent(&widget, screen).release(0, {420, 300}).release(1, {560, 300});
  for (int i = 0; i < 200 && widget.camera().update(); ++i) {
  }
  EXPECT_LT(widget.camera().distance(), distance);
  EXPECT_GT(glm::distance(widget.camera().target(), target), 0.05);

  // One finger on a hole presses it like the primary button.
  widget.cameraCommand("reset-view");
  const Vec3 e20 = widget.stage().board().holePosition("E20");
  const QImage reset = frame(in);
  const QPoint at = pixelOf(widget, reset, {e20.x, e20.y, e20.z});
  QSignalSpy holes(&widget, &StageWidget::holePressed);
  QTest::touchEvent(&widget, screen).press(0, at);
  QTest::touchEvent(&widget, screen).release(0, at);
  ASSERT_EQ(holes.size(), 1);
  EXPECT_EQ(holes[0].at(0).toString(), "E20");
}

TEST_F(StageRender, DoubleClickOnTheFloorFramesTheCircuit) {
  const QImage image = frame(ledBlinkInput(true));
  // In front of the board, on the bare floor.
  QTest::mouseDClick(&widget, Qt::LeftButton, {}, pixelOf(widget, image, {0, -0.02, 3.6}));
  EXPECT_TRUE(widget.camera().flying());
  for (int i = 0; i < 200 && widget.camera().update(); ++i) {
  }
  // The circuit stands left of the origin, with the supply.
  EXPECT_LT(widget.camera().target().x, -0.3);
}

TEST_F(StageRender, TintedHolesShowTheirColour) {
  StageInput in = ledBlinkInput(false);
  QImage image = frame(in);
  const Vec3 hole = widget.stage().board().holePosition("J28");
  const QPoint at = pixelOf(widget, image, {hole.x, hole.y, hole.z});
  const QColor plain = meanAround(image, at, 1);
  in.holeTints["J28"] = {colorFromHex("#22c55e"), 1};
  image = frame(in);
  const QColor tinted = meanAround(image, at, 1);
  EXPECT_GT(tinted.green(), plain.green() + 40);
  EXPECT_GT(tinted.green(), tinted.red() + 30);
  // And the tint goes when the overlay does.
  in.holeTints.clear();
  image = frame(in);
  const QColor cleared = meanAround(image, at, 1);
  EXPECT_NEAR(cleared.green(), plain.green(), 3);
  EXPECT_NEAR(cleared.red(), plain.red(), 3);
}

TEST_F(StageRender, EveryQualityLevelShowsTheSameBench) {
  const StageInput in = ledBlinkInput(true);
  const Board& board = widget.stage().board();
  const double gx = supplyCentreX(board);
  for (RenderQuality choice : {RenderQuality::High, RenderQuality::Low}) {
    widget.setQualityChoice(choice);
    const QImage image = frame(in);
    const QColor top = meanAround(image, pixelOf(widget, image, {0.1, 0.34, 0}));
    EXPECT_GT(top.red(), 150);
    const QColor lamp = meanAround(image, pixelOf(widget, image, {gx + 0.7, 0.84, 0.42}), 1);
    EXPECT_GT(lamp.green(), lamp.red() + 30);
  }
}


// The contact shadows are drawn once for still shapes, and again when the quality level
// changes their resolution.
TEST_F(StageRender, ContactShadowsAreDrawnAgainOnlyWhenShapesOrTheirResolutionChange) {
  widget.makeCurrent();
  {
    OwnRenderer own(64, 48);
    ASSERT_TRUE(own.ready) << own.error.toStdString();
    Stage stage;
    stage.setInput(ledBlinkInput(false));
    const OrbitCamera camera;
    auto redrawnAt = [&](int level) {
      return own.draw(stage.scene(), camera, level).contactShadowsRedrawn;
    };
    EXPECT_TRUE(redrawnAt(0));
    EXPECT_FALSE(redrawnAt(0));
    EXPECT_FALSE(redrawnAt(1));  // the same resolution
    EXPECT_TRUE(redrawnAt(kLowestQuality));
    EXPECT_FALSE(redrawnAt(kLowestQuality));
  }
  widget.doneCurrent();
}

// Frames that take the still items from the kept picture draw no floor, and still keep its
// square for the frames that draw everything anew.
TEST_F(StageRender, KeptPictureFramesKeepEveryMesh) {
  widget.makeCurrent();
  {
    OwnRenderer own(64, 48);
    ASSERT_TRUE(own.ready) << own.error.toStdString();
    own.renderer.setKeepStillPicture(true);
    Stage stage;
    stage.setInput(ledBlinkInput(false));
    OrbitCamera camera;
    const std::size_t meshes = own.draw(stage.scene(), camera, 1).cachedMeshes;
    bool used = false;
    for (int frame = 0; frame < 10 && !used; ++frame) {
      used = own.draw(stage.scene(), camera, 1).stillPictureUsed &&
             !own.renderer.stats().stillPictureRedrawn && !own.renderer.stats().stillPicturePatched;
      EXPECT_EQ(own.renderer.stats().cachedMeshes, meshes);
    }
    EXPECT_TRUE(used);
    camera.beginDrag(PointerButton::Left);  // the view turns: everything is drawn anew
    camera.drag(4, 0, 48);
    camera.endDrag();
    camera.update();
    const RenderStats& turned = own.draw(stage.scene(), camera, 1);
    EXPECT_FALSE(turned.stillPictureUsed);
    EXPECT_EQ(turned.cachedMeshes, meshes);
  }
  widget.doneCurrent();
}

// Items merged into one mesh, with their vertices packed small, look as they do drawn one by
// one.
TEST_F(StageRender, MergedItemsLookAsDrawnOneByOne) {
  widget.makeCurrent();
  {
    constexpr int kWidth = 480, kHeight = 300;
    OwnRenderer own(kWidth, kHeight);
    ASSERT_TRUE(own.ready) << own.error.toStdString();
    Stage stage;
    stage.setInput(ledBlinkInput(true));
    const OrbitCamera camera;
    auto draw = [&](const Scene& scene) {
      const int draws = own.draw(scene, camera, 1).drawCalls;
      return std::pair(own.target.toImage(), draws);
    };
    draw(stage.scene());  // the shadows, drawn once
    const auto [merged, mergedDraws] = draw(stage.scene());
    Scene single = stage.scene();
    for (SceneItem& item : single.items)
      if (!item.instanced) {  // an instanced item is never merged
        item.instanced = true;
        item.instances = {glm::mat4(1.0f)};
        item.instanceVersion = nextSceneVersion();
      }
    const auto [oneByOne, oneByOneDraws] = draw(single);
    EXPECT_LT(mergedDraws, oneByOneDraws);
    EXPECT_LE(differingPixels(merged, oneByOne), kWidth * kHeight / 2000);
  }
  widget.doneCurrent();
}

// While the view turns, the cheapest level draws the bench's curved surfaces with far fewer
// triangles; a still view, and the shadows throughout, keep the full shapes.
TEST_F(StageRender, CheapestLevelDrawsCurvesCoarserWhileTheViewTurns) {
  widget.makeCurrent();
  {
    OwnRenderer own(64, 48);
    ASSERT_TRUE(own.ready) << own.error.toStdString();
    Stage stage;
    stage.setInput(ledBlinkInput(true));
    OrbitCamera camera;
    auto triangles = [&](int level, bool turning) {
      if (turning) {
        camera.beginDrag(PointerButton::Left);
        camera.drag(4, 0, 48);
        camera.endDrag();
        camera.update();
      }
      return own.draw(stage.scene(), camera, level).triangles;
    };
    const std::size_t withShadows = triangles(kLowestQuality - 1, false);
    const std::size_t full = triangles(kLowestQuality - 1, true);
    const std::size_t coarse = triangles(kLowestQuality, true);
    EXPECT_FALSE(own.renderer.stats().shadowsRedrawn);  // the same shadow resolution at both
    EXPECT_LT(coarse, full * 2 / 3);
    EXPECT_EQ(triangles(kLowestQuality, false), full);
    // Shadows drawn again while the view turns at the cheapest level take the full shapes.
    stage.setInput(ledBlinkInput(false));
    stage.setInput(ledBlinkInput(true));  // new shapes: the shadows are drawn again
    const std::size_t coarseShadowed = triangles(kLowestQuality, true);
    EXPECT_TRUE(own.renderer.stats().shadowsRedrawn);
    EXPECT_EQ(coarseShadowed - coarse, withShadows - full);
  }
  widget.doneCurrent();
}

// A kept picture of the still items, with the moving ones drawn over it, shows what drawing
// everything anew shows: frame after frame while the flow moves, the lamp pulses and the lit
// LED's light flickers, and after a still part changes colour.
TEST_F(StageRender, KeptStillPictureMatchesDrawingEverythingAnew) {
  widget.makeCurrent();
  // Multisampled, drawn at the view's own size (the picture copied straight into the view),
  // and scaled.
  for (int level : {0, 1, kLowestQuality}) {
    KeptAndFresh pair(level, std::chrono::milliseconds(0));
    ASSERT_TRUE(pair.ready) << pair.error.toStdString();
    Stage stage;
    StageInput in = litLedInput();
    stage.setInput(in);
    const OrbitCamera camera;
    int used = 0, redrawnAfterChange = 0;
    for (int frame = 0; frame < 30; ++frame) {
      if (frame == 20) {  // a still part: selected, it changes colour
        in.selectedId = in.circuit.parts[1].id;
        stage.setInput(in);
      }
      stage.step(frame / 60.0, 1 / 60.0);
      pair.render(stage.scene(), camera);
      used += pair.stats().stillPictureUsed;
      if (frame >= 20)
        redrawnAfterChange += pair.stats().stillPictureRedrawn || pair.stats().stillPicturePatched;
      EXPECT_TRUE(pair.alike()) << "level " << level << ", frame " << frame;
    }
    EXPECT_GT(used, 10) << "level " << level;
    EXPECT_GT(redrawnAfterChange, 0) << "level " << level;
  }
  widget.doneCurrent();
}

// A lit LED's flicker moves its light by a few percent from frame to frame: the kept picture
// waits for its catch-up instead of being drawn again at every frame. An LED switched off
// shows at once, drawn again only where its light reached, as drawing everything anew shows.
TEST_F(StageRender, KeptPictureWaitsOnlyForSmallChangesOfTheLights) {
  widget.makeCurrent();
  {
    KeptAndFresh pair(1, std::chrono::hours(1));
    ASSERT_TRUE(pair.ready) << pair.error.toStdString();
    Stage stage;
    StageInput in = litLedInput();
    stage.setInput(in);
    const OrbitCamera camera;
    double t = 0;
    auto render = [&] {
      t += 0.1;  // the flicker moves the light by up to about 4 % a frame
      stage.step(t, 0.1);
      pair.render(stage.scene(), camera);
    };
    for (int frame = 0; frame < 20; ++frame) render();  // lit and settled
    int drawnAgain = 0;
    for (int frame = 0; frame < 20; ++frame) {
      render();
      drawnAgain += pair.stats().stillPictureRedrawn || pair.stats().stillPicturePatched;
    }
    EXPECT_EQ(drawnAgain, 0);

    const std::string led = in.circuit.parts[0].id;
    in.sim.leds.set(led, {led, false, 0, 0, false});
    stage.setInput(in);
    render();
    EXPECT_TRUE(pair.stats().stillPicturePatched);
    EXPECT_FALSE(pair.stats().stillPictureRedrawn);
    EXPECT_LT(pair.stats().stillPictureShare, 1.0);
    EXPECT_TRUE(pair.alike());
  }
  widget.doneCurrent();
}

// A turning rotor moves its shadow at every frame: the kept picture is drawn again only
// where that shadow fell and falls, and still shows what drawing everything anew shows, also
// after a still part changes and after the view turns.
TEST_F(StageRender, KeptPictureFollowsTheShadowOfATurningRotor) {
  widget.makeCurrent();
  constexpr int kWidth = KeptAndFresh::kWidth, kHeight = KeptAndFresh::kHeight;
  auto pair = std::make_unique<KeptAndFresh>(1, std::chrono::milliseconds(0));
  ASSERT_TRUE(pair->ready) << pair->error.toStdString();
  StageInput in;
  for (const SampleProject& p : makeSampleProjects())
    if (p.id == "dc-motor") in.circuit = p.circuit;
  in.powerOn = true;
  MotorRecord motor;
  for (const Part& part : in.circuit.parts)
    if (part.kind == "motor") motor.id = part.id;
  motor.on = true;
  motor.speed = 0.6;
  in.sim.motors.set(motor.id, motor);
  Stage stage;
  stage.setInput(in);
  OrbitCamera camera;
  const Vec3 at = stage.board().holePosition("F14");  // the motor, up close
  camera.frameSphere({at.x, at.y, at.z}, 1.2, double(kWidth) / kHeight);
  for (int i = 0; i < 400 && camera.update(1 / 60.0); ++i) {
  }
  int patched = 0;
  for (int frame = 0; frame < 40; ++frame) {
    if (frame == 20) {  // a still part: selected, it changes colour
      in.selectedId = in.circuit.parts.back().id;
      stage.setInput(in);
    }
    if (frame == 30) {  // the view turns a little for a frame, then rests
      camera.beginDrag(PointerButton::Left);
      camera.drag(6, 0, kHeight);
      camera.endDrag();
      camera.update(1 / 60.0);
    }
    if (frame == 31)
      while (camera.update(1 / 60.0)) {
      }
    stage.step(frame / 60.0, 1 / 60.0);
    pair->render(stage.scene(), camera);
    patched += pair->stats().stillPicturePatched;
    EXPECT_TRUE(pair->alike()) << "frame " << frame;
  }
  EXPECT_GT(patched, 15);
  pair.reset();  // while the context is current
  widget.doneCurrent();
}

// The first picture comes without shadows, so that it is no slower than an empty view; the
// full picture follows by itself, without anything moving on the bench.
TEST(StageFirstPicture, ComesWithoutShadowsAndTheFullOneFollows) {
  StageWidget widget;
  widget.resize(960, 600);
  widget.setQualityChoice(RenderQuality::High);
  widget.setInput(ledBlinkInput(false));
  std::vector<bool> shadows;
  QObject::connect(&widget, &QOpenGLWidget::frameSwapped,
                   [&] { shadows.push_back(widget.renderStats().shadowsShown); });
  widget.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&widget));
  QTRY_VERIFY_WITH_TIMEOUT(shadows.size() >= 2, 20000);
  EXPECT_FALSE(shadows[0]);
  EXPECT_TRUE(shadows[1]);
}

}  // namespace
}  // namespace vw

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
