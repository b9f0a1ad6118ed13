#pragma once

namespace pollinet::limits {

// The ranges of the run's numeric options: the window's spin boxes and the runner's flags take
// these, and a stored value outside them is clamped to them.

// The connection and response time-outs, in milliseconds.
inline constexpr int ShortestTimeoutMs = 1;
// The longest time-out, delay or time limit of a request, in milliseconds (eleven days).
inline constexpr int LongestWaitMs = 999999999;
// The pause between the requests of a single-threaded run, in milliseconds.
inline constexpr int ShortestDelayMs = 0;
// A custom thread count runs from 1 to this; 0 means automatic.
inline constexpr int MostThreads = 9999;
// "MaxResponseMB": from 0 (no limit) to this.
inline constexpr int LargestResponseLimitMb = 999999;

} // namespace pollinet::limits
