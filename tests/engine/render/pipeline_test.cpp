// The forward pipeline's logic on the null device: culling, draw order, pass events, features and
// command buffers.
#include <gtest/gtest.h>

#include <optional>

#include "engine/render/graphics.h"
#include "engine/render/render_pipeline.h"
#include "tests/engine/render/scene_rig.h"
#include "tests/support/log_capture.h"

namespace {

using namespace engine;
using sftest::SceneRig;

// Gives each mesh draw of the latest frame as "material/lightMode", in the order the device
// recorded them, so a test can compare order and pass in one vector.
std::vector<std::string> DrawnMaterials(const RenderDevice& device) {
  std::vector<std::string> names;
  for (const auto& r : sftest::MeshDraws(device))
    names.push_back(r.materialName + "/" + r.lightMode);
  return names;
}

class PipelineTest : public ::testing::Test {
 protected:
  // Declared before rig_, which is built from it; members are destroyed in reverse order, so the
  // device also outlives the rig.
  std::unique_ptr<RenderDevice> device_ = sftest::NullDevice();
  SceneRig rig_{*device_};
};

TEST_F(PipelineTest, DrawsVisibleRenderersOnCulledLayersOncePerFrame) {
  // Each of the other quads fails for one reason of its own: its layer, being behind the camera,
  // lying far to the side, or being inactive. Only "seen" is left.
  rig_.Quad("Seen", {0, 0, 0}, 1, rig_.ColorMaterial(Color::red(), "seen"));
  rig_.Quad("OtherLayer", {0.5f, 0, 0}, 1, rig_.ColorMaterial(Color::green(), "layer8"), 8);
  rig_.Quad("Behind", {0, 0, -10}, 1, rig_.ColorMaterial(Color::green(), "behind"));
  rig_.Quad("Aside", {50, 0, 0}, 1, rig_.ColorMaterial(Color::green(), "aside"));
  rig_.Quad("Hidden", {0, 0, 1}, 1, rig_.ColorMaterial(Color::green(), "hidden"))->SetActive(false);
  rig_.camera->cullingMask = LayerMask{~(1u << 8)};
  rig_.app.RunFrame();
  EXPECT_EQ(DrawnMaterials(*device_), (std::vector<std::string>{"seen/UniversalForward"}));
  rig_.camera->cullingMask = LayerMask::Everything();
  rig_.app.RunFrame();
  // Opening the mask adds the layer 8 quad and nothing else. The count is 2 and not 3 because the
  // records cover one frame, without the draw of the frame before.
  EXPECT_EQ(DrawnMaterials(*device_).size(), 2u);
}

TEST_F(PipelineTest, OpaquesDrawFrontToBackAndTransparentsBackToFront) {
  auto far = rig_.ColorMaterial(Color::red(), "far"), near = rig_.ColorMaterial(Color::red(), "near");
  auto glassFar = rig_.ColorMaterial(Color::red(), "glassFar"),
       glassNear = rig_.ColorMaterial(Color::red(), "glassNear");
  glassFar->SetRenderQueue(RenderQueue::Transparent);
  glassNear->SetRenderQueue(RenderQueue::Transparent);
  auto early = rig_.ColorMaterial(Color::red(), "background");
  early->SetRenderQueue(RenderQueue::Background);
  // The quads are created in mixed order, so creation order alone can't give the expected list.
  // The camera looks along +z, so a larger z is farther away.
  rig_.Quad("GlassNear", {0, 0, 1}, 1, glassNear);
  rig_.Quad("Far", {0, 0, 4}, 1, far);
  rig_.Quad("GlassFar", {0, 0, 3}, 1, glassFar);
  rig_.Quad("Near", {0, 0, 2}, 1, near);
  rig_.Quad("Background", {0, 0, 0}, 1, early);
  // The prepass draws the opaque quads once more as DepthOnly, ahead of all colour draws.
  // Transparent quads must not appear in it, as they would then hide what lies behind them.
  rig_.system.renderer().data().depthPrepass = true;
  rig_.app.RunFrame();
  EXPECT_EQ(DrawnMaterials(*device_),
            (std::vector<std::string>{"background/DepthOnly", "near/DepthOnly", "far/DepthOnly",
                                      "background/UniversalForward", "near/UniversalForward",
                                      "far/UniversalForward", "glassFar/UniversalForward",
                                      "glassNear/UniversalForward"}));
}

// A pass that notes when it ran (and how many draws the frame had by then) in a shared journal.
class NotingPass : public ScriptableRenderPass {
 public:
  // The journal and the device are held by reference and must outlive the pass.
  NotingPass(std::string label, RenderPassEvent event, std::vector<std::string>& journal,
             RenderDevice& device)
      : label_(std::move(label)), journal_(journal), device_(device) {
    renderPassEvent = event;
  }
  void OnCameraSetup(CommandBuffer&, const RenderingData&) override { journal_.push_back(label_ + ".setup"); }
  void Execute(ScriptableRenderContext&, RenderingData&) override {
    // The number after "@" is how many mesh draws the frame had recorded by then, which places the
    // pass among the built-in steps: "post@2" ran after both quads were drawn.
    journal_.push_back(label_ + "@" + std::to_string(sftest::MeshDraws(device_).size()));
  }
  void FrameCleanup(CommandBuffer&) override { journal_.push_back(label_ + ".cleanup"); }

 private:
  std::string label_;
  std::vector<std::string>& journal_;
  RenderDevice& device_;
};

// The feature owns its passes and hands the renderer plain pointers each time it is asked, so it
// must stay alive while a frame uses them.
class NotingFeature : public ScriptableRendererFeature {
 public:
  explicit NotingFeature(std::vector<std::unique_ptr<NotingPass>> passes) : passes_(std::move(passes)) {}
  void Create() override { ++created; }
  void AddRenderPasses(ScriptableRenderer& renderer, RenderingData& data) override {
    // One entry per call, so the list shows both which cameras asked for passes and how often.
    cameras.push_back(data.cameraData.camera);
    for (auto& p : passes_)
      renderer.EnqueuePass(p.get());
  }
  int created = 0;
  std::vector<Camera*> cameras;

 private:
  std::vector<std::unique_ptr<NotingPass>> passes_;
};

TEST_F(PipelineTest, PassesRunAtTheirEventsAroundTheBuiltInSteps) {
  std::vector<std::string> journal;
  auto pass = [&](const char* label, RenderPassEvent event) {
    return std::make_unique<NotingPass>(label, event, journal, *device_);
  };
  std::vector<std::unique_ptr<NotingPass>> first, second;
  // Both lists are out of event order, and both features have a pass at AfterRenderingPrePasses.
  // This separates sorting by event from keeping feature order within one event.
  first.push_back(pass("post", RenderPassEvent::BeforeRenderingPostProcessing));
  first.push_back(pass("outline", RenderPassEvent::AfterRenderingPrePasses));
  first.push_back(pass("end", RenderPassEvent::AfterRendering));
  second.push_back(pass("terrain", RenderPassEvent::AfterRenderingPrePasses));
  second.push_back(pass("afterOpaque", RenderPassEvent::AfterRenderingOpaques));
  second.push_back(pass("beforeOpaque", RenderPassEvent::BeforeRenderingOpaques));
  auto a = std::make_shared<NotingFeature>(std::move(first));
  auto b = std::make_shared<NotingFeature>(std::move(second));
  rig_.system.renderer().AddFeature(a);
  rig_.system.renderer().AddFeature(b);
  // Create ran once, from AddFeature itself, before any frame.
  EXPECT_EQ(a->created, 1);
  auto glass = rig_.ColorMaterial(Color::red(), "glass");
  glass->SetRenderQueue(RenderQueue::Transparent);
  rig_.Quad("Solid", {0, 0, 0}, 1, rig_.ColorMaterial(Color::red()));
  rig_.Quad("Glass", {0, 0, 1}, 1, glass);

  // Setup runs for the whole sorted list before the first Execute, and cleanup for the whole list
  // after the last one. The draw counts step from 0 to 1 once Solid is drawn and to 2 once Glass
  // is.
  rig_.app.RunFrame();
  // One opaque and one transparent draw; passes in event order, features in list order within an event.
  EXPECT_EQ(journal, (std::vector<std::string>{
                         "outline.setup", "terrain.setup", "beforeOpaque.setup", "afterOpaque.setup",
                         "post.setup", "end.setup", "outline@0", "terrain@0", "beforeOpaque@0",
                         "afterOpaque@1", "post@2", "end@2", "outline.cleanup", "terrain.cleanup",
                         "beforeOpaque.cleanup", "afterOpaque.cleanup", "post.cleanup", "end.cleanup"}));
  // The scene has one camera, so the feature was asked exactly once in the frame.
  EXPECT_EQ(a->cameras, (std::vector<Camera*>{rig_.camera}));
  // With passes the camera renders offscreen and is copied to the screen last.
  ASSERT_FALSE(device_->drawRecords().empty());
  EXPECT_EQ(device_->drawRecords().back().kind, DrawRecord::Kind::Blit);
  EXPECT_EQ(device_->drawRecords().back().target, nullptr);

  a->isActive = false;
  b->isActive = false;
  // Emptied so that an entry could only come from the second frame, in which both features are
  // inactive.
  journal.clear();
  rig_.app.RunFrame();
  EXPECT_TRUE(journal.empty());
  EXPECT_NE(device_->drawRecords().back().kind, DrawRecord::Kind::Blit);  // straight to the screen now
}

// Draws the renderers of a layer with a tag and an override material into a temporary target, the way
// the outline feature does, and checks what the frame saw.
class RecordingMaskPass : public ScriptableRenderPass {
 public:
  RecordingMaskPass(const Material* override, RenderDevice& device) : override_(override), device_(device) {
    renderPassEvent = RenderPassEvent::AfterRenderingPrePasses;
    // Only depth is cleared before the pass; the colour given here is not used for that.
    ConfigureClear(ClearFlag::Depth, Color(0, 0, 0, 0));
  }
  void Execute(ScriptableRenderContext& context, RenderingData& data) override {
    CommandBuffer* cmd = CommandBufferPool::Get("Mask");
    // The tag chooses renderers whose own shader has a DepthOnly pass. The override material then
    // replaces what they draw with, so a renderer without that pass is left out even though the
    // override could draw it.
    DrawingSettings drawing =
        CreateDrawingSettings({"DepthOnly"}, data, data.cameraData.defaultOpaqueSortFlags);
    drawing.overrideMaterial = override_;
    FilteringSettings filter;
    // The range covers opaque and transparent queues alike, which leaves the layer mask as the
    // filter that matters here.
    filter.renderQueueRange = {1000, 3500};
    filter.layerMask = LayerMask::Of(8);
    context.DrawRenderers(data.cullResults, drawing, filter);
    // Counted straight after DrawRenderers, before the command buffer runs, so it shows that the
    // draw was not put off.
    drawsAfterMask = int(sftest::MeshDraws(device_).size());
    // This and the blit are only recorded; the target comes into being when the buffer is
    // executed. It has to be requested before the blit that writes to it.
    cmd->GetTemporaryRT(kMask, data.cameraData.cameraTargetDescriptor);
    cmd->Blit(BuiltinRenderTextureType::CameraTarget, kMask);
    context.ExecuteCommandBuffer(*cmd);
    // The buffer goes back to the pool only after it has been executed, since another user may
    // then get it.
    CommandBufferPool::Release(cmd);
    // A temporary target is also visible to shaders as a global texture under the same id, but
    // only from the moment the buffer has run.
    maskDuringFrame = Shader::GetGlobalTexture(kMask);
  }
  // Released in cleanup and not at the end of Execute, so that later passes of the same camera can
  // still sample the mask.
  void FrameCleanup(CommandBuffer& cmd) override { cmd.ReleaseTemporaryRT(kMask); }

  static inline const int kMask = PropertyToID("_MaskTex");
  int drawsAfterMask = 0;
  // Shared ownership keeps the texture readable for the test after the target itself has been
  // released.
  std::shared_ptr<TextureBase> maskDuringFrame;

 private:
  const Material* override_;
  RenderDevice& device_;
};

// The pass is borrowed, not owned, so that the test can read its results afterwards. It must
// outlive each frame run with this feature.
class RecordingMaskFeature : public ScriptableRendererFeature {
 public:
  explicit RecordingMaskFeature(RecordingMaskPass* pass) : pass_(pass) {}
  void Create() override {}
  void AddRenderPasses(ScriptableRenderer& renderer, RenderingData&) override { renderer.EnqueuePass(pass_); }

 private:
  RecordingMaskPass* pass_;
};

TEST_F(PipelineTest, FilteredOverrideDrawAndTemporaryTargetsVisibleUntilReleased) {
  Material white(rig_.shader);
  white.name = "override";
  RecordingMaskPass pass(&white, *device_);
  rig_.system.renderer().AddFeature(std::make_shared<RecordingMaskFeature>(&pass));
  rig_.Quad("Outlined", {0, 0, 0}, 1, rig_.ColorMaterial(Color::red(), "outlined"), 8);
  rig_.Quad("Plain", {1, 0, 0}, 1, rig_.ColorMaterial(Color::red(), "plain"), 0);
  auto unlitOnly = std::make_shared<Material>(sftest::MustParse(sftest::kColorShader));  // no DepthOnly pass
  rig_.Quad("NoDepthPass", {-1, 0, 0}, 1, unlitOnly, 8);

  rig_.app.RunFrame();
  // Of the three quads only Outlined is drawn: Plain is on layer 0, and the third has no DepthOnly
  // pass.
  EXPECT_EQ(pass.drawsAfterMask, 1);
  auto draws = sftest::MeshDraws(*device_);
  ASSERT_GE(draws.size(), 1u);
  EXPECT_EQ(draws[0].materialName, "override");
  // The override draws with its own first pass, not with one looked up by the DepthOnly tag.
  EXPECT_EQ(draws[0].pass, 0);
  ASSERT_NE(pass.maskDuringFrame, nullptr);
  EXPECT_EQ(pass.maskDuringFrame->width(), 64);
  EXPECT_EQ(Shader::GetGlobalTexture(RecordingMaskPass::kMask), nullptr);  // released after the camera
  // All temporary targets were handed back by the end of the frame, not just the mask.
  EXPECT_EQ(rig_.system.temporaryTargets().heldCount(), 0u);
  // The pass's depth clear came before its draw.
  const auto& records = device_->drawRecords();
  auto firstDraw = std::find_if(records.begin(), records.end(),
                                [](const DrawRecord& r) { return r.kind == DrawRecord::Kind::Mesh; });
  ASSERT_NE(firstDraw, records.end());
  // The clear must be the record directly before the first draw; a clear after it would throw away
  // the depth just written.
  EXPECT_EQ(std::prev(firstDraw)->kind, DrawRecord::Kind::Clear);

  // The pooled targets are reused frame after frame.
  rig_.app.RunFrame();
  // If a frame made new targets instead of taking back the old ones, the pool would grow past this
  // limit.
  EXPECT_LE(rig_.system.temporaryTargets().pooledCount(), 2u);
}

// Queues one instanced draw per frame from its LateUpdate, like the game's instanced renderers.
class InstancedDrawer : public Component {
  SF_COMPONENT(InstancedDrawer)
 public:
  const Mesh* mesh = nullptr;
  const Material* material = nullptr;
  std::vector<Matrix4x4> matrices;
  int layer = 0;
  std::optional<Bounds> bounds;

 protected:
  void LateUpdate() override {
    Graphics::DrawMeshInstanced(*mesh, 0, *material, matrices, nullptr, layer, bounds ? &*bounds : nullptr);
  }
};

TEST_F(PipelineTest, QueuedInstancedDrawsRenderOncePerCameraInsideThePipeline) {
  auto food = rig_.ColorMaterial(Color::red(), "food");
  food->enableInstancing = true;
  auto* drawer = GameObject::Create("Food")->AddComponent<InstancedDrawer>();
  drawer->mesh = rig_.quad.get();
  drawer->material = food.get();
  drawer->matrices.assign(2000, Matrix4x4::Translate({0, 0, 1}));
  rig_.app.RunFrame();
  auto draws = sftest::MeshDraws(*device_);
  ASSERT_EQ(draws.size(), 1u);
  EXPECT_EQ(draws[0].kind, DrawRecord::Kind::Instanced);
  EXPECT_EQ(draws[0].instanceCount, 2000);
  EXPECT_EQ(draws[0].batches, 2);
  EXPECT_TRUE(rig_.system.queuedDraws().empty());  // consumed by the frame

  // An emptied renderer still makes its (empty) draw; a camera off that layer skips it.
  drawer->matrices.clear();
  rig_.app.RunFrame();
  ASSERT_EQ(sftest::MeshDraws(*device_).size(), 1u);
  EXPECT_EQ(sftest::MeshDraws(*device_)[0].instanceCount, 0);
  drawer->layer = 9;
  rig_.camera->cullingMask = LayerMask{~(1u << 9)};
  rig_.app.RunFrame();
  EXPECT_TRUE(sftest::MeshDraws(*device_).empty());

  // With the box its instances lie in: drawn while the camera sees the box, left out when it doesn't.
  drawer->layer = 0;
  drawer->matrices.assign(3, Matrix4x4::Translate({0, 0, 1}));
  drawer->bounds = Bounds{{0, 0, 1}, {0.5f, 0.5f, 0.5f}};
  rig_.app.RunFrame();
  EXPECT_EQ(sftest::MeshDraws(*device_).size(), 1u);
  drawer->bounds = Bounds{{0, 40, 1}, {0.5f, 0.5f, 0.5f}};
  rig_.app.RunFrame();
  EXPECT_TRUE(sftest::MeshDraws(*device_).empty());
}

TEST_F(PipelineTest, OverrideDrawsCoverQueuedInstancedDraws) {
  Material plainOverride(rig_.shader);  // instancing not enabled, as a material made in code
  plainOverride.name = "override";
  RecordingMaskPass pass(&plainOverride, *device_);
  rig_.system.renderer().AddFeature(std::make_shared<RecordingMaskFeature>(&pass));
  auto food = rig_.ColorMaterial(Color::red(), "food");
  food->enableInstancing = true;
  std::vector<Matrix4x4> matrices(3, Matrix4x4::Translate({0, 0, 1}));
  sftest::LogCapture log;
  // Queued by hand before the frame instead of from a component, on layer 8, which is the layer
  // the mask pass filters for.
  Graphics::DrawMeshInstanced(*rig_.quad, 0, *food, matrices, nullptr, 8);
  rig_.app.RunFrame();
  auto draws = sftest::MeshDraws(*device_);
  // The same queued draw is rendered twice: first by the mask pass with the override, then by the
  // forward step with its own material.
  ASSERT_EQ(draws.size(), 2u);
  EXPECT_EQ(draws[0].materialName, "override");
  // All three instances survive the switch to a material that does not have instancing enabled,
  // and the log stays free of errors.
  EXPECT_EQ(draws[0].instanceCount, 3);
  EXPECT_EQ(draws[1].materialName, "food");
  EXPECT_EQ(log.Count(LogLevel::Error), 0);
}

TEST_F(PipelineTest, UnknownRenderTargetNamesLogAndSkipTheCommand) {
  sftest::LogCapture log;
  // The context is built directly on the device and the pipeline's target pool, so the command
  // runs without a camera or passes around it.
  ScriptableRenderContext context(*device_, rig_.system.temporaryTargets());
  CommandBuffer cmd("test");
  // Recording accepts any name; it is resolved when the buffer is executed.
  cmd.Blit("_NoSuchTarget", BuiltinRenderTextureType::CameraTarget);
  // RunFrame is not used here, so the test begins the frame itself before running the commands.
  device_->BeginFrame();
  context.ExecuteCommandBuffer(cmd);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "Render target '_NoSuchTarget' is neither"));
  // A blit with an unknown source is dropped whole, and the valid destination is not written from
  // some other source.
  EXPECT_EQ(device_->frameStats().blits, 0);
}

}  // namespace
