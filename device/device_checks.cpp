/*
 * Names the broken rule on stderr, then aborts, so callers never get control back.
 */
#include "device/device_checks.h"

#include <cstdio>
#include <cstdlib>

void DeviceRuleBroken(const char* rule) {
  std::fprintf(stderr, "software device: a rule is broken: %s\n", rule);
  std::abort();
}
