// The device's rules (README.md beside this) checked where they can break, in the builds that define
// KOMOREBIYA_DEVICE_CHECKS: Debug and the sanitizer builds. A broken rule ends the program, naming it.
#pragma once

#if defined(KOMOREBIYA_DEVICE_CHECKS)
constexpr bool kDeviceChecks = true;
#else
constexpr bool kDeviceChecks = false;
#endif

[[noreturn]] void DeviceRuleBroken(const char* rule);

// Ends the program when a rule checked in this build is not kept.
inline void CheckDeviceRule(bool kept, const char* rule) {
  if (kDeviceChecks && !kept) DeviceRuleBroken(rule);
}
