/*
 * Supplies the states a device starts from and decides which values each state may take. The
 * checks accept just what the pixel stage can carry out, so widening one here needs matching code
 * there. They only answer yes or no and store nothing.
 */
#include "device/pipeline_state.h"

namespace {

// Takes the compare functions as one unbroken run, so a function numbered outside it would be
// refused.
bool IsCompare(uint32_t value) {
  return value >= kCmpNever && value <= kCmpAlways;
}
bool IsBlend(uint32_t value) {
  return value >= kBlendZero && value <= kBlendInvDestColor;
}
bool IsBool(uint32_t value) {
  return value <= 1;
}

}  // namespace

GfxDeviceState DefaultDeviceState(bool hasDepthBuffer) {
  GfxDeviceState s;
  s.transforms.fill(kGfxIdentity);
  s.renderStates[kRsZEnable] = hasDepthBuffer ? 1 : 0;
  s.renderStates[kRsZWriteEnable] = 1;
  s.renderStates[kRsZFunc] = kCmpLessEqual;
  s.renderStates[kRsLighting] = 1;
  s.renderStates[kRsAlphaBlendEnable] = 0;
  // One and zero make blending neutral if it is enabled before factors are set: a source channel
  // of 200 gives 200 * 255 / 255 + 0 = 200.
  s.renderStates[kRsSrcBlend] = kBlendOne;
  s.renderStates[kRsDestBlend] = kBlendZero;
  s.renderStates[kRsBlendOp] = kBlendOpAdd;
  s.renderStates[kRsAlphaTestEnable] = 0;
  s.renderStates[kRsAlphaRef] = 0;
  s.renderStates[kRsAlphaFunc] = kCmpAlways;
  s.renderStates[kRsColorWriteEnable] = 0xF;
  s.stageStates[kTssColorOp] = kTopModulate;
  s.stageStates[kTssColorArg1] = kTaTexture;
  s.stageStates[kTssColorArg2] = kTaCurrent;
  // Alpha comes from the texel alone, so diffuse alpha has no effect until this operation changes;
  // the second argument matters only then.
  s.stageStates[kTssAlphaOp] = kTopSelectArg1;
  s.stageStates[kTssAlphaArg1] = kTaTexture;
  s.stageStates[kTssAlphaArg2] = kTaCurrent;
  s.stageStates[kTssConstant] = 0xFFFFFFFF;
  s.stageStates[kTssTextureTransformFlags] = kTtfDisable;
  return s;
}

bool RenderStateValueValid(GfxRenderState state, uint32_t value) {
  switch (state) {
    case kRsZEnable:
    case kRsZWriteEnable:
    case kRsLighting:
    case kRsAlphaBlendEnable:
    case kRsAlphaTestEnable:
      return IsBool(value);
    case kRsZFunc:
    case kRsAlphaFunc:
      return IsCompare(value);
    case kRsSrcBlend:
    case kRsDestBlend:
      return IsBlend(value);
    case kRsBlendOp:
      // The pixel stage's Blend always adds its two products and never reads this state.
      return value == kBlendOpAdd;
    case kRsAlphaRef:
      // The reference is compared with an 8-bit alpha, so a larger one could never be equalled.
      return value <= 0xFF;
    case kRsColorWriteEnable:
      return value <= 0xF;
    case kRenderStateCount:
      break;
  }
  // Reached by the count, which is an array size and not a state, and by numbers outside the enum.
  return false;
}

bool StageStateValueValid(GfxStageState state, uint32_t value) {
  switch (state) {
    case kTssColorOp:
    case kTssAlphaOp:
      return value >= kTopDisable && value <= kTopModulate;
    case kTssColorArg1:
    case kTssColorArg2:
    case kTssAlphaArg1:
    case kTssAlphaArg2:
      return value == kTaDiffuse || value == kTaCurrent || value == kTaTexture || value == kTaConstant;
    case kTssConstant:
      return true;
    case kTssTextureTransformFlags:
      return value == kTtfDisable || value == kTtfCount2;
    case kStageStateCount:
      break;
  }
  return false;
}
