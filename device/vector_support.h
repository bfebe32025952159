// Which vector instructions the device's fills and sprite rows use: what the processor offers, asked
// once, or less where a test narrows it to run the narrower paths on a machine that has the wide ones.
#pragma once

enum class VectorWidth { kScalar, kSse2, kAvx2 };

// The widest instructions the device may use now.
VectorWidth UsableVectors();
// Lets the device use no wider than widest (never wider than the processor offers); returns the limit
// it replaces. For tests, which put it back when they are done.
VectorWidth LimitVectors(VectorWidth widest);
