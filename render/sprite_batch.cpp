/*
 * Draw turns each rectangle into a world matrix and a texture matrix and only queues them; End
 * hands them to the device. Begin must come first in a frame, because End puts back the transforms
 * Begin saved. End leaves the queue filled until the next Begin, so a second End would draw the
 * same rectangles again. Render states, vertex format and stream source set by Begin stay set
 * after End.
 */
#include "render/sprite_batch.h"

#include <cmath>
#include <cstring>

#include "os/system_services.h"
#include "render/screen_size.h"

namespace {

constexpr uint32_t kQuadFvf = kFvfXyz | kFvfDiffuse | kFvfTex1;
constexpr uint32_t kQuadStride = 24;

// Field order follows kQuadFvf: position, diffuse colour, one texture coordinate pair; 12 + 4 + 8
// bytes make the stride of 24.
struct QuadVertex {
  float x, y, z;
  uint32_t colour;
  float u, v;
};
static_assert(sizeof(QuadVertex) == kQuadStride);

// Centred on the origin, one unit wide and high, drawn as a fan from the top-left corner clockwise.
constexpr QuadVertex kUnitQuad[4] = {
    {-0.5f, 0.5f, 1.0f, 0xFFFFFFFF, 0.0f, 0.0f},
    {0.5f, 0.5f, 1.0f, 0xFFFFFFFF, 1.0f, 0.0f},
    {0.5f, -0.5f, 1.0f, 0xFFFFFFFF, 1.0f, 1.0f},
    {-0.5f, -0.5f, 1.0f, 0xFFFFFFFF, 0.0f, 1.0f},
};

// Left-handed orthographic projection of an 800 by 600 view, near plane 1, far plane 10.
GfxMatrix ScreenProjection() {
  // 2 / 800 and 2 / 600 bring world x from -400 to 400 and y from -300 to 300 onto -1 to 1. The
  // quad's z of 1 becomes 1/9 - 1/9 = 0, the near plane.
  GfxMatrix m{};
  m.m[0][0] = 0.0025f;
  m.m[1][1] = 1.0f / 300.0f;
  m.m[2][2] = 1.0f / 9.0f;
  m.m[3][2] = -1.0f / 9.0f;
  m.m[3][3] = 1.0f;
  return m;
}

}  // namespace

SpriteBatch::~SpriteBatch() {
  queue.clear();
  queue.shrink_to_fit();
  WriteDebugOutput(u"Terminated - Destructor");
}

// A null device still yields a batch, one whose Begin and End skip all drawing. Destroying the old
// batch leaves its vertex buffer alive, so call ReleaseDeviceObjects on it first.
void SpriteBatch::Create(GfxDevice* device, std::unique_ptr<SpriteBatch>& slot) {
  slot.reset();
  auto batch = std::make_unique<SpriteBatch>();
  if (device != nullptr) {
    batch->device = device;
    device->CreateVertexBuffer(sizeof(kUnitQuad), 0, kQuadFvf, kPoolDefault, &batch->vertexBuffer);
    void* data = nullptr;
    if (batch->vertexBuffer != nullptr && batch->vertexBuffer->Lock(0, 0, &data, 0) == kGfxOk) {
      std::memcpy(data, kUnitQuad, sizeof(kUnitQuad));
      batch->vertexBuffer->Unlock();
    }
  }
  slot = std::move(batch);
}

void SpriteBatch::Begin() {
  if (device != nullptr) {
    device->GetTransform(kTransformProjection, &savedProjection);
    device->GetTransform(kTransformWorld, &savedWorld);
    device->GetTransform(kTransformView, &savedView);
    const GfxMatrix projection = ScreenProjection();
    const GfxMatrix identity = kGfxIdentity;
    device->SetTransform(kTransformProjection, &projection);
    device->SetTransform(kTransformWorld, &identity);
    device->SetTransform(kTransformView, &identity);

    device->SetRenderState(kRsZEnable, 1);
    device->SetRenderState(kRsLighting, 0);
    device->SetRenderState(kRsAlphaBlendEnable, 1);
    // Pixels of alpha 0 fail this test and are dropped before blending.
    device->SetRenderState(kRsAlphaFunc, kCmpGreater);
    device->SetRenderState(kRsAlphaRef, 0);
    device->SetRenderState(kRsAlphaTestEnable, 1);
    device->SetRenderState(kRsBlendOp, kBlendOpAdd);
    device->SetRenderState(kRsColorWriteEnable, 0xF);
    device->SetRenderState(kRsDestBlend, kBlendInvSrcAlpha);
    device->SetRenderState(kRsSrcBlend, kBlendSrcAlpha);

    device->SetVertexShader(nullptr);
    device->SetFVF(kQuadFvf);
    // Bound once for the whole batch, since End draws every command from these four vertices;
    // nothing may bind another stream in between.
    device->SetStreamSource(0, vertexBuffer, 0, kQuadStride);
  }
  queue.clear();  // keeps its storage for the next frame
}

// The z argument is ignored: the order of the calls settles overlaps.
void SpriteBatch::Draw(GfxTexture* texture, const GfxRect& source, float x, float y, float, uint32_t colour) {
  // A command needs its texture's size; without one there is nothing to draw.
  GfxSurfaceDesc desc{};
  if (texture == nullptr || texture->GetLevelDesc(0, &desc) != kGfxOk || desc.width == 0 ||
      desc.height == 0) {
    return;
  }
  const int32_t w = source.right - source.left;
  const int32_t h = source.bottom - source.top;
  const float textureWidth = static_cast<float>(desc.width);
  const float textureHeight = static_cast<float>(desc.height);

  SpriteCommand command{};
  command.texture = texture;
  command.colour = colour;
  // Integer halving: a rectangle of odd size is centred on a whole-number world coordinate.
  const float tx = std::trunc(x + static_cast<float>((w - kScreenWidth) / 2));
  // World y points up, so y changes sign: a 100 by 50 rectangle at (300, 200) gets tx = 300 - 350
  // = -50 and ty = -200 + 275 = 75. Truncation goes toward zero, so at width 100 an x of 10.7
  // starts at pixel 11 but 500.7 at 500.
  const float ty = std::trunc(-y - static_cast<float>((h - kScreenHeight) / 2));
  command.world = kGfxIdentity;
  command.world.m[0][0] = static_cast<float>(w);
  command.world.m[1][1] = static_cast<float>(h);
  command.world.m[3][0] = tx;
  command.world.m[3][1] = ty;
  command.textureMatrix = kGfxIdentity;
  command.textureMatrix.m[0][0] = static_cast<float>(w) / textureWidth;
  command.textureMatrix.m[1][1] = static_cast<float>(h) / textureHeight;
  // Two-component coordinates enter as (u, v, 1), so the offset belongs in row 2, not row 3. With
  // left 5 and width 256 in a 1024 texture, u runs from 5/1024 to 261/1024.
  command.textureMatrix.m[2][0] = static_cast<float>(source.left) / textureWidth;
  command.textureMatrix.m[2][1] = static_cast<float>(source.top) / textureHeight;
  command.textureMatrix.m[2][2] = 1.0f;
  queue.push_back(command);
}

void SpriteBatch::End() {
  if (device == nullptr) return;
  device->SetTextureStageState(0, kTssTextureTransformFlags, kTtfCount2);
  for (const SpriteCommand& command : queue) {
    device->SetTextureStageState(0, kTssColorOp, kTopModulate);
    device->SetTextureStageState(0, kTssColorArg1, kTaTexture);
    device->SetTextureStageState(0, kTssConstant, command.colour);
    device->SetTextureStageState(0, kTssColorArg2, kTaConstant);
    device->SetTransform(kTransformWorld, &command.world);
    device->SetTransform(kTransformTexture0, &command.textureMatrix);
    device->SetTexture(0, command.texture);
    device->DrawPrimitive(kPrimitiveTriangleFan, 0, 2);
  }
  // Left on, the transform would also change the texture coordinates of whatever is drawn next.
  device->SetTextureStageState(0, kTssTextureTransformFlags, kTtfDisable);
  device->SetTransform(kTransformProjection, &savedProjection);
  device->SetTransform(kTransformWorld, &savedWorld);
  device->SetTransform(kTransformView, &savedView);
}

// Only Create makes a vertex buffer, so a released batch must be replaced before it can draw
// again.
void SpriteBatch::ReleaseDeviceObjects() {
  queue.clear();
  if (vertexBuffer != nullptr) vertexBuffer->Release();
  vertexBuffer = nullptr;
}
