// Costs of the math operations the per-frame code leans on: transforms, rotations, projection, curves.
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/math/animation_curve.h"
#include "engine/math/matrix4x4.h"
#include "engine/math/projection.h"
#include "engine/math/quaternion.h"

using namespace engine;

namespace {

// Measures single math operations, mostly over a fixed set of 1,024 points, so that runs can be
// compared. Points and matrices are prepared outside the timed loop, and results go to
// DoNotOptimize, through a running sum where they are vectors, to keep the work from being
// removed. Where items are reported, the rate is per point; elsewhere one iteration is one
// operation.
std::vector<Vector3> Points(int n) {
  std::vector<Vector3> p;
  // z runs from 1 to 91 and is never 0, so no point is the zero vector and normalising always has
  // a length to divide by.
  for (int i = 0; i < n; ++i)
    p.push_back({i * 0.37f - 50.0f, (i % 17) * 0.5f, (i % 101) * 0.9f + 1.0f});
  return p;
}

void BM_Vector3Normalize(benchmark::State& state) {
  auto pts = Points(1024);
  for (auto _ : state) {
    Vector3 sum;
    for (const Vector3& p : pts)
      sum += p.normalized();
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * 1024);
}
BENCHMARK(BM_Vector3Normalize);

void BM_QuaternionRotateVector(benchmark::State& state) {
  auto pts = Points(1024);
  Quaternion q = Quaternion::Euler(20, 135, -10);
  for (auto _ : state) {
    Vector3 sum;
    for (const Vector3& p : pts)
      sum += q * p;
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * 1024);
}
BENCHMARK(BM_QuaternionRotateVector);

void BM_TrsBuild(benchmark::State& state) {
  auto pts = Points(1024);
  Quaternion q = Quaternion::Euler(20, 135, -10);
  for (auto _ : state) {
    for (const Vector3& p : pts)
      benchmark::DoNotOptimize(Matrix4x4::TRS(p, q, {1, 2, 1}));
  }
  state.SetItemsProcessed(state.iterations() * 1024);
}
BENCHMARK(BM_TrsBuild);

void BM_MatrixMultiply(benchmark::State& state) {
  Matrix4x4 a = Matrix4x4::TRS({1, 2, 3}, Quaternion::Euler(10, 20, 30), {1, 2, 3});
  Matrix4x4 b = Matrix4x4::Perspective(60, 0.5625f, 0.3f, 1000);
  for (auto _ : state) {
    // Each product is an operand of the next, so the multiplies can't overlap and the time is that
    // of a dependent chain.
    a = b * a;
    benchmark::DoNotOptimize(a);
    a.m[15] = 1.0f;
  }
}
BENCHMARK(BM_MatrixMultiply);

void BM_MatrixInverse(benchmark::State& state) {
  Matrix4x4 a = Matrix4x4::TRS({1, 2, 3}, Quaternion::Euler(10, 20, 30), {1, 2, 3});
  for (auto _ : state)
    benchmark::DoNotOptimize(a.inverse());
}
BENCHMARK(BM_MatrixInverse);

void BM_SlerpAndEuler(benchmark::State& state) {
  Quaternion a = Quaternion::Euler(0, 10, 0), b = Quaternion::Euler(30, 200, 5);
  float t = 0.0f;
  for (auto _ : state) {
    // The test looks at the previous t, so a sweep takes about 1,000 steps and passes one value
    // just above 1 before it returns to 0.
    t = t > 1.0f ? 0.0f : t + 0.001f;
    benchmark::DoNotOptimize(Quaternion::Slerp(a, b, t).eulerAngles());
  }
}
BENCHMARK(BM_SlerpAndEuler);

void BM_WorldToScreenCached(benchmark::State& state) {
  auto pts = Points(1024);
  // Built once, so the loop times only the projection. Seen from this eye, all the points lie in
  // front of the camera, at a depth of at least 8.8.
  auto cam = CameraMatrices::Make(Matrix4x4::LookAt({0, 12, -8}, {0, 0, 2}, Vector3::up()),
                                  Matrix4x4::Perspective(45, 0.5625f, 0.3f, 500), Rect(0, 0, 1080, 1920));
  for (auto _ : state) {
    Vector3 sum;
    for (const Vector3& p : pts)
      sum += WorldToScreenPoint(cam, p);
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * 1024);
}
BENCHMARK(BM_WorldToScreenCached);

void BM_CurveEvaluate(benchmark::State& state) {
  AnimationCurve curve;
  for (int i = 0; i < 16; ++i)
    curve.AddKey(Keyframe(i * 0.25f, (i % 3) * 1.0f, 0.5f, -0.5f));
  float t = 0.0f;
  for (auto _ : state) {
    // The keys span 0 to 3.75 while t sweeps from -0.1 to just past 4, so evaluation before the
    // first key and after the last is timed too.
    t = t > 4.0f ? -0.1f : t + 0.0037f;
    benchmark::DoNotOptimize(curve.Evaluate(t));
  }
}
BENCHMARK(BM_CurveEvaluate);

}  // namespace

BENCHMARK_MAIN();
