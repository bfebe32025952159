/*
 * Exercises the software device through its public interface: creating the system and device,
 * clearing and presenting frames, losing and resetting the device, and making textures, surfaces
 * and vertex buffers. A presenter that keeps frames in memory stands in for the window, so tests
 * compare pixels, sizes and present counts directly. Most tests build a TestDevice with an 800 by
 * 600 back buffer, which can also be told to refuse the next Present or Reset. Objects are counted
 * by reference, so tests release what they create, and several check the list of live objects at
 * the end.
 */
#include "device/software_device.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "device/drawing_context.h"
#include "device/page_memory.h"
#include "device/present_params.h"
#include "tests/support/test_device.h"

namespace {

// A version other than kGfxSdkVersion or a missing presenter yields null. A new system starts with
// one reference, so a single Release brings the count to 0.
TEST(GfxSystem, CreatedOnlyForItsVersionAndAPresenter) {
  MemoryPresenter presenter;
  EXPECT_EQ(CreateGfxSystem(31, &presenter), nullptr);
  EXPECT_EQ(CreateGfxSystem(kGfxSdkVersion, nullptr), nullptr);
  GfxSystem* system = CreateGfxSystem(kGfxSdkVersion, &presenter);
  ASSERT_NE(system, nullptr);
  EXPECT_EQ(system->Release(), 0u);
}

TEST(GfxSystem, ReportsThePresentersModeAndFillsInTheWindowSize) {
  MemoryPresenter presenter;
  // The presenter gives no format here, and the system is expected to report kFormatX8R8G8B8 in
  // its place. Its size differs from the client area, so the test can tell which of the two the
  // back buffer follows.
  presenter.displayMode = {1920, 1080, 60, kFormatUnknown};
  presenter.clientWidth = 640;
  presenter.clientHeight = 480;
  GfxSystem* system = CreateGfxSystem(kGfxSdkVersion, &presenter);
  GfxDisplayMode mode{};
  ASSERT_EQ(system->GetAdapterDisplayMode(kAdapterDefault, &mode), kGfxOk);
  EXPECT_EQ(mode.width, 1920u);
  EXPECT_EQ(mode.format, kFormatX8R8G8B8);
  // Only adapter 0 is asked for successfully in these tests; adapter 1 is refused.
  EXPECT_EQ(system->GetAdapterDisplayMode(1, &mode), kGfxInvalidCall);

  GfxPresentParams params = WindowedPresentParams(mode.format);
  GfxDevice* device = nullptr;
  ASSERT_EQ(system->CreateDevice(kAdapterDefault, kDeviceTypeHal, nullptr, kCreateSoftwareVertexProcessing,
                                 &params, &device),
            kGfxOk);
  // CreateDevice writes the size it chose back into the caller's params: the 640 by 480 client
  // area, not the 1920 by 1080 display mode.
  EXPECT_EQ(params.backBufferWidth, 640u);
  EXPECT_EQ(params.backBufferHeight, 480u);
  EXPECT_EQ(device->BackBufferWidth(), 640u);
  EXPECT_EQ(device->BackBuffer().size(), 640u * 480u);
  device->Release();
  system->Release();
}

// An 800 by 600 frame lies on large pages, and so does the spare one a whole clear draws on into while
// the presenter still holds the frame just shown.
TEST(SoftwareDevice, FramesLieOnLargePages) {
  TestDevice t;
  // A buffer lies on a large page when its address is a whole multiple of kLargePageBytes, so the
  // remainder must be 0.
  auto onLargePage = [&] {
    return reinterpret_cast<uintptr_t>(t.device->BackBuffer().data()) % kLargePageBytes == 0;
  };
  EXPECT_TRUE(onLargePage());
  t.ClearFrame(0xFF102030);
  ASSERT_EQ(t.device->Present(), kGfxOk);
  // Present leaves the back buffer on the very pixels the presenter now holds. Taking the address
  // here, before the next clear, is what lets the test see that clear move to other memory.
  const uint32_t* shown = t.device->BackBuffer().data();
  t.ClearFrame(0xFF405060);
  EXPECT_NE(t.device->BackBuffer().data(), shown) << "a clear while the frame is held draws into the spare";
  EXPECT_TRUE(onLargePage());
  // The last pixel of the frame shows that the clear covered the whole spare buffer, not just its
  // start.
  EXPECT_EQ(t.Pixel(799, 599), 0xFF405060u);
}

TEST(GfxSystem, RefusesParametersItCannotMeet) {
  MemoryPresenter presenter;
  GfxSystem* system = CreateGfxSystem(kGfxSdkVersion, &presenter);
  GfxDevice* device = nullptr;
  GfxPresentParams fullScreenWithoutSize = WindowedPresentParams(kFormatX8R8G8B8);
  // Only a windowed device can take a missing size from the client area, so turning this flag off
  // makes the missing size an error.
  fullScreenWithoutSize.windowed = 0;
  EXPECT_EQ(system->CreateDevice(0, kDeviceTypeHal, nullptr, 0, &fullScreenWithoutSize, &device),
            kGfxInvalidCall);
  GfxPresentParams badDepth = WindowedPresentParams(kFormatX8R8G8B8);
  // A colour format is no depth format, so the device must be refused rather than made without a
  // depth buffer.
  badDepth.autoDepthStencilFormat = kFormatA8R8G8B8;
  EXPECT_EQ(system->CreateDevice(0, kDeviceTypeHal, nullptr, 0, &badDepth, &device), kGfxInvalidCall);
  EXPECT_EQ(device, nullptr);
  system->Release();
}

TEST(SoftwareDevice, StartsWithThePipelineDefaults) {
  TestDevice t;
  // A new device must hold these values before any state is set.
  // ResetPutsStatesBackAndResizesFromTheWindow checks that a Reset returns to them, using lighting
  // as its example.
  const std::pair<GfxRenderState, uint32_t> expected[] = {
      {kRsZEnable, 1},
      {kRsZWriteEnable, 1},
      {kRsZFunc, kCmpLessEqual},
      {kRsLighting, 1},
      {kRsAlphaBlendEnable, 0},
      {kRsSrcBlend, kBlendOne},
      {kRsDestBlend, kBlendZero},
      {kRsBlendOp, kBlendOpAdd},
      {kRsAlphaTestEnable, 0},
      {kRsAlphaRef, 0},
      {kRsAlphaFunc, kCmpAlways},
      {kRsColorWriteEnable, 0xF},
  };
  for (const auto& [state, value] : expected) {
    // Starts from a value that none of the states is expected to have, so a getter that reports
    // success without writing anything still fails the comparison.
    uint32_t actual = 99;
    EXPECT_EQ(t.device->GetRenderState(state, &actual), kGfxOk);
    EXPECT_EQ(actual, value) << "render state " << state;
  }
  uint32_t op = 0;
  t.device->GetTextureStageState(0, kTssColorOp, &op);
  EXPECT_EQ(op, kTopModulate);
  t.device->GetTextureStageState(0, kTssAlphaOp, &op);
  EXPECT_EQ(op, kTopSelectArg1);
  t.device->GetTextureStageState(0, kTssTextureTransformFlags, &op);
  EXPECT_EQ(op, kTtfDisable);
  GfxMatrix world{};
  t.device->GetTransform(kTransformWorld, &world);
  // One element on the diagonal and one in the translation row stand for the whole identity
  // matrix.
  EXPECT_EQ(world.m[0][0], 1.0f);
  EXPECT_EQ(world.m[3][0], 0.0f);
  // Texture stage 1 is refused even with an operation that is valid on stage 0, and 0 is refused
  // as a depth comparison. Both calls must fail rather than store the value.
  EXPECT_EQ(t.device->SetTextureStageState(1, kTssColorOp, kTopModulate), kGfxInvalidCall);
  EXPECT_EQ(t.device->SetRenderState(kRsZFunc, 0), kGfxInvalidCall);
}

TEST(SoftwareDevice, ClearAndPresentHandTheFrameToTheWindow) {
  TestDevice t;
  ASSERT_EQ(t.device->Clear(0, nullptr, kClearTarget | kClearZBuffer, 0xFF8080FF, 1.0f, 0), kGfxOk);
  // The rectangle reaches past the 800 by 600 frame and is clipped to columns 790 to 799 and rows
  // 590 to 599. Pixel (789, 599) lies just left of it and keeps the first colour, while (799, 599)
  // takes the second.
  const GfxRect corner{790, 590, 900, 900};
  ASSERT_EQ(t.device->Clear(1, &corner, kClearTarget, 0xFF00FF00, 1.0f, 0), kGfxOk);
  EXPECT_EQ(t.Pixel(0, 0), 0xFF8080FFu);
  EXPECT_EQ(t.Pixel(789, 599), 0xFF8080FFu);
  EXPECT_EQ(t.Pixel(799, 599), 0xFF00FF00u);
  // The back buffer has no alpha: it always reads as opaque.
  t.device->Clear(0, nullptr, kClearTarget, 0x00123456, 1.0f, 0);
  EXPECT_EQ(t.Pixel(5, 5), 0xFF123456u);
  // A stencil clear is refused, although the same call with the target and depth flags succeeds
  // above.
  EXPECT_EQ(t.device->Clear(0, nullptr, kClearStencil, 0, 1.0f, 0), kGfxInvalidCall);

  ASSERT_EQ(t.device->BeginScene(), kGfxOk);
  // Scenes do not nest: a second BeginScene fails until EndScene has closed the first, and that
  // failure leaves the open scene intact.
  EXPECT_EQ(t.device->BeginScene(), kGfxInvalidCall);
  ASSERT_EQ(t.device->EndScene(), kGfxOk);
  ASSERT_EQ(t.device->Present(), kGfxOk);
  EXPECT_EQ(t.presenter.presentCount, 1);
  ASSERT_EQ(t.presenter.lastWidth, 800);
  // Rows follow each other without padding, so pixel (5, 5) is at index 5 * 800 + 5 = 4005.
  EXPECT_EQ(t.presenter.LastFrame()[5 * 800 + 5], 0xFF123456u);
}

// The presenter keeps the device's own pixels rather than a copy: whatever the device does after a
// Present, the frame read back is the one presented, and the back buffer keeps its pixels too.
TEST(SoftwareDevice, PresentedFrameStaysAsShownWhateverComesNext) {
  // Each case does something different after the same marked frame was presented. Every case must
  // end with that picture as the last one the presenter accepted, because the checks after the
  // switch are shared.
  enum class Then { kWholeClear, kTwoWholeClears, kPartialClear, kReset, kLostThenClear, kDestroyed };
  const Then cases[] = {Then::kWholeClear, Then::kTwoWholeClears, Then::kPartialClear,
                        Then::kReset,      Then::kLostThenClear,  Then::kDestroyed};
  for (const Then then : cases) {
    SCOPED_TRACE(static_cast<int>(then));
    // Each case gets a fresh device and presenter, so no buffer or lost state carries over from
    // the case before.
    auto t = std::make_unique<TestDevice>();
    t->device->Clear(0, nullptr, kClearTarget, 0xFF112233, 1.0f, 0);
    const GfxRect mark{10, 10, 20, 20};
    t->device->Clear(1, &mark, kClearTarget, 0xFFABCDEF, 1.0f, 0);
    ASSERT_EQ(t->device->Present(), kGfxOk);
    const GfxRect corner{0, 0, 5, 5};
    switch (then) {
      // A whole clear needs nothing of the old picture, so the new colour must show in the back
      // buffer while the presenter's frame keeps the mark.
      case Then::kWholeClear:
        t->device->Clear(0, nullptr, kClearTarget, 0xFF00FF00, 1.0f, 0);
        EXPECT_EQ(t->Pixel(15, 15), 0xFF00FF00u);
        break;
      case Then::kTwoWholeClears:  // the frame between is drawn in the other buffer and presented
        t->device->Clear(0, nullptr, kClearTarget, 0xFF00FF00, 1.0f, 0);
        ASSERT_EQ(t->device->Present(), kGfxOk);
        t->device->Clear(0, nullptr, kClearTarget, 0xFF0000FF, 1.0f, 0);
        // The back buffer is already blue here, but the frame last presented was green, so the
        // presenter must still read green. The case then presents a blue frame and draws the
        // marked picture anew, to end as the shared checks expect.
        EXPECT_EQ(t->presenter.LastFrame()[15 * 800 + 15], 0xFF00FF00u);
        t->device->Clear(0, nullptr, kClearTarget, 0xFF0000FF, 1.0f, 0);
        ASSERT_EQ(t->device->Present(), kGfxOk);
        t->device->Clear(0, nullptr, kClearTarget, 0xFF112233, 1.0f, 0);
        t->device->Clear(1, &mark, kClearTarget, 0xFFABCDEF, 1.0f, 0);
        ASSERT_EQ(t->device->Present(), kGfxOk);
        t->device->Clear(0, nullptr, kClearTarget, 0xFF00FF00, 1.0f, 0);
        break;
      case Then::kPartialClear:
        // A clear of only 5 by 5 pixels has to keep the rest of the picture, so the device cannot
        // simply start on an empty buffer. The corner includes pixel (0, 0), so writing into the
        // presented pixels would show up in the check of frame[0] below.
        t->device->Clear(1, &corner, kClearTarget, 0xFF00FF00, 1.0f, 0);
        EXPECT_EQ(t->Pixel(15, 15), 0xFFABCDEFu) << "the back buffer keeps what it held";
        EXPECT_EQ(t->Pixel(2, 2), 0xFF00FF00u);
        break;
      case Then::kReset:
        ASSERT_TRUE(t->ResetDevice());
        break;
      case Then::kLostThenClear:  // a refused frame leaves the presenter with the one before
        t->device->Clear(0, nullptr, kClearTarget, 0xFF00FF00, 1.0f, 0);
        // The loss is armed after the green clear, so the refused frame differs from the one
        // shown. If the presenter had taken it, the checks below would find green.
        t->LoseAtNextPresent();
        EXPECT_EQ(t->device->Present(), kGfxDeviceLost);
        EXPECT_EQ(t->device->TestCooperativeLevel(), kGfxDeviceLost);
        ASSERT_TRUE(t->ResetDevice());
        t->device->Clear(0, nullptr, kClearTarget, 0xFF0000FF, 1.0f, 0);
        break;
      case Then::kDestroyed:  // the presenter outlives the device
        t->device->Release();
        // The only reference is gone after Release, so the pointer is cleared and the helper no
        // longer refers to a destroyed device.
        t->device = nullptr;
        break;
    }
    const std::vector<uint32_t>& frame = t->presenter.LastFrame();
    ASSERT_EQ(frame.size(), 800u * 600u);
    // Index 0 and the last index lie outside the mark, and 15 * 800 + 15 = 12015 lies inside it,
    // since the mark covers columns and rows 10 to 19.
    EXPECT_EQ(frame[0], 0xFF112233u);
    EXPECT_EQ(frame[15 * 800 + 15], 0xFFABCDEFu);
    EXPECT_EQ(frame[599 * 800 + 799], 0xFF112233u);
  }
}

TEST(SoftwareDevice, LostAtPresentUntilAResetSucceeds) {
  TestDevice t;
  t.LoseAtNextPresent();
  EXPECT_EQ(t.device->Present(), kGfxDeviceLost);
  // Once lost, the device refuses further frames by itself, although only one failure was armed.
  // The presenter counts none of them.
  EXPECT_EQ(t.device->Present(), kGfxDeviceLost);
  EXPECT_EQ(t.presenter.presentCount, 0);
  // The first TestCooperativeLevel after the loss still answers lost, and later ones answer that a
  // Reset is due. The order of these calls matters, because asking moves the device on to the next
  // state.
  EXPECT_EQ(t.device->TestCooperativeLevel(), kGfxDeviceLost);
  EXPECT_EQ(t.device->TestCooperativeLevel(), kGfxDeviceNotReset);
  EXPECT_EQ(t.device->TestCooperativeLevel(), kGfxDeviceNotReset);

  t.FailNextReset();
  // A failed Reset leaves the device waiting for another one, and frames are accepted again only
  // after a Reset succeeds.
  EXPECT_FALSE(t.ResetDevice());
  EXPECT_EQ(t.device->TestCooperativeLevel(), kGfxDeviceNotReset);
  ASSERT_TRUE(t.ResetDevice());
  EXPECT_EQ(t.device->TestCooperativeLevel(), kGfxOk);
  EXPECT_EQ(t.device->Present(), kGfxOk);
  EXPECT_EQ(t.presenter.presentCount, 1);
}

// Reset works straight from the lost state, without a TestCooperativeLevel call to move the device
// on first.
TEST(SoftwareDevice, ALostDeviceCanBeResetBeforeAnyoneTestsIt) {
  TestDevice t;
  t.LoseAtNextPresent();
  EXPECT_EQ(t.device->Present(), kGfxDeviceLost);
  t.FailNextReset();  // a Reset that really fails leaves it waiting for the next one
  EXPECT_FALSE(t.ResetDevice());
  // The failed Reset has already moved the device on, so the first question here is answered with
  // not reset rather than lost.
  EXPECT_EQ(t.device->TestCooperativeLevel(), kGfxDeviceNotReset);
  // Armed before the Reset, this loss outlasts it and strikes the first Present afterwards. The
  // device then recovers by another Reset, again without being tested first.
  t.LoseAtNextPresent();
  ASSERT_TRUE(t.ResetDevice());
  EXPECT_EQ(t.device->Present(), kGfxDeviceLost);
  ASSERT_TRUE(t.ResetDevice());
  EXPECT_EQ(t.device->TestCooperativeLevel(), kGfxOk);
  EXPECT_EQ(t.device->Present(), kGfxOk);
  EXPECT_EQ(t.presenter.presentCount, 1);
}

TEST(SoftwareDevice, ResetRefusedWhileADefaultPoolObjectLives) {
  TestDevice t;
  GfxTexture* texture = t.MakeSolidTexture(4, 4, 0xFFFFFFFF);
  GfxTexture* staging = nullptr;
  ASSERT_EQ(t.device->CreateTexture(4, 4, 1, 0, kFormatA8R8G8B8, kPoolSystemMem, &staging), kGfxOk);
  GfxVertexBuffer* buffer = nullptr;
  ASSERT_EQ(t.device->CreateVertexBuffer(96, 0, 0x142, kPoolDefault, &buffer), kGfxOk);
  // Both objects are bound to the device, to show later that a binding does not keep them alive:
  // the single Release of each is enough to stop it blocking a Reset.
  t.device->SetTexture(0, texture);
  t.device->SetStreamSource(0, buffer, 0, 24);

  EXPECT_EQ(t.device->Reset(&t.params), kGfxInvalidCall);
  // A refused Reset has an effect even on a device that was working: it now waits for a Reset that
  // succeeds.
  EXPECT_EQ(t.device->TestCooperativeLevel(), kGfxDeviceNotReset);
  texture->Release();
  t.FailNextReset();  // not used up by a Reset that fails for the live buffer
  EXPECT_EQ(t.device->Reset(&t.params), kGfxInvalidCall);
  buffer->Release();
  // With the buffer gone, nothing blocks the Reset any more, so this call is the one that uses up
  // the armed failure, and the next one succeeds.
  EXPECT_EQ(t.device->Reset(&t.params), kGfxInvalidCall);
  // A binding is no reference and a system-memory texture survives a Reset.
  EXPECT_EQ(t.device->Reset(&t.params), kGfxOk);
  EXPECT_EQ(t.device->TestCooperativeLevel(), kGfxOk);
  staging->Release();
  EXPECT_TRUE(t.device->LiveObjects().empty());
}

TEST(SoftwareDevice, ResetPutsStatesBackAndResizesFromTheWindow) {
  TestDevice t;
  t.device->SetRenderState(kRsLighting, 0);
  GfxMatrix moved{};
  moved.m[3][0] = 5;
  t.device->SetTransform(kTransformView, &moved);
  // Only the client width changes. Zero sizes in the params ask Reset to measure the window again,
  // and the result, 320, is written back into them.
  t.presenter.clientWidth = 320;
  t.params.backBufferWidth = 0;
  t.params.backBufferHeight = 0;
  ASSERT_TRUE(t.ResetDevice());
  EXPECT_EQ(t.params.backBufferWidth, 320u);
  EXPECT_EQ(t.device->BackBufferWidth(), 320u);
  uint32_t lighting = 0;
  t.device->GetRenderState(kRsLighting, &lighting);
  EXPECT_EQ(lighting, 1u);
  GfxMatrix view{};
  t.device->GetTransform(kTransformView, &view);
  // The moved matrix was all zeros except for a 5, so a 0 here together with a 1 on the diagonal
  // can only come from the identity.
  EXPECT_EQ(view.m[3][0], 0.0f);
  EXPECT_EQ(view.m[0][0], 1.0f);
}

TEST(SoftwareDevice, CountsReferencesAndReportsLiveObjects) {
  TestDevice t;
  GfxTexture* texture = nullptr;
  ASSERT_EQ(t.device->CreateTexture(1024, 1024, 1, kUsageDynamic, kFormatA8R8G8B8, kPoolDefault, &texture),
            kGfxOk);
  GfxSurface* surface = nullptr;
  ASSERT_EQ(texture->GetSurfaceLevel(0, &surface), kGfxOk);
  // Live objects are listed in the order they were created, and a surface counts as an object of
  // its own.
  const std::vector<std::string> expected{"texture 1024x1024 default pool",
                                          "surface of texture 1024x1024 default pool"};
  EXPECT_EQ(t.device->LiveObjects(), expected);
  // The surface holds a reference on its texture.
  EXPECT_EQ(texture->AddRef(), 3u);
  EXPECT_EQ(texture->Release(), 2u);
  EXPECT_EQ(texture->Release(), 1u);
  EXPECT_EQ(t.device->LiveObjects().size(), 2u);
  // Destroying the surface drops the last reference on the texture, so both disappear from the
  // list together.
  EXPECT_EQ(surface->Release(), 0u);
  EXPECT_TRUE(t.device->LiveObjects().empty());
}

TEST(SoftwareDevice, ObjectsKeepTheirDeviceAlive) {
  MemoryPresenter presenter;
  GfxSystem* system = CreateGfxSystem(kGfxSdkVersion, &presenter);
  GfxPresentParams params = WindowedPresentParams(kFormatX8R8G8B8);
  GfxDevice* device = nullptr;
  system->CreateDevice(0, kDeviceTypeHal, nullptr, 0, &params, &device);
  GfxVertexBuffer* buffer = nullptr;
  device->CreateVertexBuffer(96, 0, 0x142, kPoolDefault, &buffer);
  // The caller gives up its references from the outside in. The device still holds the system and
  // the buffer still holds the device, so each count stays at 1 and the buffer remains usable. Its
  // own Release then takes down the whole chain.
  EXPECT_EQ(system->Release(), 1u);
  EXPECT_EQ(device->Release(), 1u);
  EXPECT_EQ(buffer->Length(), 96u);
  EXPECT_EQ(buffer->Release(), 0u);
}

TEST(SoftwareTexture, CreationChecksItsArguments) {
  TestDevice t;
  GfxTexture* texture = nullptr;
  const struct {
    uint32_t width, height, levels, usage;
    GfxFormat format;
    // Each entry breaks one rule: zero width, two levels, zero levels (a full chain, which for 4
    // by 4 is more than one level), a depth format, a width above the limit, and a usage flag
    // other than dynamic.
    GfxPool pool;
  } refused[] = {
      {0, 4, 1, 0, kFormatA8R8G8B8, kPoolDefault},      {4, 4, 2, 0, kFormatA8R8G8B8, kPoolDefault},
      {4, 4, 0, 0, kFormatA8R8G8B8, kPoolDefault},      {4, 4, 1, 0, kFormatD16, kPoolDefault},
      {100000, 4, 1, 0, kFormatA8R8G8B8, kPoolDefault}, {4, 4, 1, 0x8, kFormatA8R8G8B8, kPoolDefault},
  };
  for (const auto& r : refused) {
    EXPECT_EQ(t.device->CreateTexture(r.width, r.height, r.levels, r.usage, r.format, r.pool, &texture),
              kGfxInvalidCall)
        << r.width << "x" << r.height << " levels " << r.levels;
    // A refused creation must also leave the output null, so a caller that ignores the result
    // holds no stale pointer.
    EXPECT_EQ(texture, nullptr);
  }
  EXPECT_TRUE(t.device->LiveObjects().empty());
}

TEST(SoftwareTexture, LocksWithAPitchAndUploadsIntoTheDefaultPool) {
  TestDevice t;
  GfxTexture* staging = nullptr;
  GfxTexture* target = nullptr;
  ASSERT_EQ(t.device->CreateTexture(3, 2, 1, 0, kFormatX8R8G8B8, kPoolSystemMem, &staging), kGfxOk);
  ASSERT_EQ(t.device->CreateTexture(3, 2, 1, 0, kFormatX8R8G8B8, kPoolDefault, &target), kGfxOk);
  GfxSurfaceDesc desc{};
  ASSERT_EQ(staging->GetLevelDesc(0, &desc), kGfxOk);
  EXPECT_EQ(desc.width, 3u);
  EXPECT_EQ(desc.height, 2u);
  EXPECT_EQ(desc.format, kFormatX8R8G8B8);
  EXPECT_EQ(desc.pool, kPoolSystemMem);
  EXPECT_EQ(staging->GetLevelDesc(1, &desc), kGfxInvalidCall);

  GfxLockedRect locked{};
  const GfxRect lowerRight{1, 1, 3, 2};
  ASSERT_EQ(staging->LockRect(0, &locked, &lowerRight, 0), kGfxOk);
  // The pitch is that of the whole texture, 3 texels of 4 bytes = 12, even though the locked area
  // is only 2 texels wide.
  EXPECT_EQ(locked.pitch, 12);
  // The refused lock leaves the locked structure as it was, which the write that follows relies
  // on.
  EXPECT_EQ(staging->LockRect(0, &locked, nullptr, 0), kGfxInvalidCall);  // already locked
  // The lock begins at column 1 of row 1, so index 1 is column 2 of that row: texel 1 * 3 + 2 = 5
  // of the texture, where it is read back at the end.
  static_cast<uint32_t*>(locked.bits)[1] = 0x11223344;
  ASSERT_EQ(staging->UnlockRect(0), kGfxOk);
  EXPECT_EQ(staging->UnlockRect(0), kGfxInvalidCall);
  // A default-pool texture without dynamic usage cannot be locked.
  EXPECT_EQ(target->LockRect(0, &locked, nullptr, 0), kGfxInvalidCall);

  ASSERT_EQ(t.device->UpdateTexture(staging, target), kGfxOk);
  // Uploads go from system memory to the default pool only, so the same pair the other way round
  // is refused.
  EXPECT_EQ(t.device->UpdateTexture(target, staging), kGfxInvalidCall);
  GfxTexture* other = nullptr;
  // A 2 by 3 texture has as many texels as a 3 by 2 one, so this shows that width and height are
  // compared, not the size in bytes.
  t.device->CreateTexture(2, 3, 1, 0, kFormatX8R8G8B8, kPoolDefault, &other);
  EXPECT_EQ(t.device->UpdateTexture(staging, other), kGfxInvalidCall);
  other->Release();

  // After the upload both textures share their texels, so this lock makes the staging texture a
  // copy of its own, and the value written earlier must survive that.
  ASSERT_EQ(staging->LockRect(0, &locked, nullptr, 0), kGfxOk);
  EXPECT_EQ(static_cast<uint32_t*>(locked.bits)[3 + 2], 0x11223344u);
  staging->UnlockRect(0);
  staging->Release();
  target->Release();
}

TEST(SoftwareSurface, DrawingContextWritesTheTexelsWithAlpha) {
  TestDevice t;
  GfxTexture* sheet = nullptr;
  ASSERT_EQ(t.device->CreateTexture(16, 8, 1, kUsageDynamic, kFormatA8R8G8B8, kPoolDefault, &sheet), kGfxOk);
  GfxSurface* surface = nullptr;
  ASSERT_EQ(sheet->GetSurfaceLevel(0, &surface), kGfxOk);
  DrawingContext* dc = nullptr;
  ASSERT_EQ(surface->GetDC(&dc), kGfxOk);
  EXPECT_TRUE(dc->isSurface);
  EXPECT_EQ(dc->target.width, 16);
  EXPECT_EQ(dc->target.height, 8);
  // 16 texels of 4 bytes make 64 bytes a row, and rows run from the top down.
  EXPECT_EQ(dc->target.pitch, 64);
  EXPECT_FALSE(dc->target.bottomUp);
  DrawingContext* second = nullptr;
  EXPECT_EQ(surface->GetDC(&second), kGfxInvalidCall);
  GfxLockedRect locked{};
  EXPECT_EQ(sheet->LockRect(0, &locked, nullptr, 0), kGfxInvalidCall);  // busy with the context
  // Row 2, column 3: blue, green, red, alpha in memory.
  const uint8_t texel[4] = {0x44, 0x33, 0x22, 0x11};
  // The byte offset is 2 * 64 + 3 * 4 = 140. The four bytes, lowest first, read back as the single
  // value 0x11223344 on a little-endian machine.
  std::memcpy(dc->target.bits + 2 * dc->target.pitch + 3 * 4, texel, 4);
  EXPECT_EQ(surface->ReleaseDC(nullptr), kGfxInvalidCall);
  ASSERT_EQ(surface->ReleaseDC(dc), kGfxOk);
  // A context ends only once. The surface has forgotten it by now, so a second release of the same
  // pointer fails.
  EXPECT_EQ(surface->ReleaseDC(dc), kGfxInvalidCall);

  ASSERT_EQ(sheet->LockRect(0, &locked, nullptr, 0), kGfxOk);
  EXPECT_EQ(static_cast<const uint32_t*>(locked.bits)[2 * 16 + 3], 0x11223344u);
  sheet->UnlockRect(0);
  surface->Release();
  sheet->Release();
  EXPECT_TRUE(t.device->LiveObjects().empty());
}

TEST(SoftwareVertexBuffer, LocksWithinItsLength) {
  TestDevice t;
  GfxVertexBuffer* buffer = nullptr;
  ASSERT_EQ(t.device->CreateVertexBuffer(96, 0, 0x142, kPoolDefault, &buffer), kGfxOk);
  void* data = nullptr;
  // Only 96 - 90 = 6 bytes remain after the offset, so a request for 8 is refused. A size of 0,
  // used next, asks for no particular length and passes.
  EXPECT_EQ(buffer->Lock(90, 8, &data, 0), kGfxInvalidCall);
  ASSERT_EQ(buffer->Lock(0, 0, &data, 0), kGfxOk);
  EXPECT_EQ(buffer->Lock(0, 0, &data, 0), kGfxInvalidCall);
  ASSERT_EQ(buffer->Unlock(), kGfxOk);
  EXPECT_EQ(t.device->LiveObjects(), std::vector<std::string>{"vertex buffer 96 bytes default pool"});
  buffer->Release();
  // A vertex layout other than 0 or kSpriteFvf is refused, whatever the length.
  EXPECT_EQ(t.device->CreateVertexBuffer(96, 0, 0x102, kPoolDefault, &buffer), kGfxInvalidCall);
}

}  // namespace
