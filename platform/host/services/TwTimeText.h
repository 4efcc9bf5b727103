// The host's display texts of job times and durations. A buffer must hold kTwTimeTextSize bytes.
#pragma once

constexpr int kTwTimeTextSize = 64;

// A time, seconds since 1970, as "YYYY-MM-DD HH:MM:SS" in UTC; the flags choose nothing here.
char* TwTime(long long time, char* buffer, int flags);
// A duration in seconds as "H:MM:SS", hours without limit; a negative duration counts as 0.
char* TwDuration(long long seconds, char* buffer);
