// What the benchmark programs share: a steady clock, a wait that keeps the event loop turning,
// and the min / median / max line they print.
#pragma once

#include <QCoreApplication>
#include <QElapsedTimer>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <thread>
#include <vector>

namespace od {

// Nanoseconds on the steady clock.
inline qint64 NowNs() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// Processes events until aDone or aTimeoutMs, looking every aPollUs microseconds; false on
// timeout.
inline bool WaitUntil(const std::function<bool()>& aDone, int aTimeoutMs, int aPollUs = 500) {
  QElapsedTimer clock;
  clock.start();
  while (!aDone()) {
    if (clock.elapsed() > aTimeoutMs) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    std::this_thread::sleep_for(std::chrono::microseconds(aPollUs));
  }
  return true;
}

// One line: aWhat in a column aWidth wide, then min / median / max of aValues and their count.
inline void PrintMinMedianMax(const char* aWhat, std::vector<double> aValues, const char* aUnit,
                              int aWidth) {
  if (aValues.empty()) {
    std::printf("%-*s no samples\n", aWidth, aWhat);
    return;
  }
  std::sort(aValues.begin(), aValues.end());
  const size_t n = aValues.size();
  const double median = n % 2 ? aValues[n / 2] : (aValues[n / 2 - 1] + aValues[n / 2]) / 2;
  std::printf("%-*s %8.1f / %8.1f / %8.1f %s  (n=%zu)\n", aWidth, aWhat, aValues.front(), median,
              aValues.back(), aUnit, n);
}

} // namespace od
