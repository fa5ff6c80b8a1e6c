#pragma once
// Control functions of the fake USB port library: a scripted printer behind the port library's
// entry points.
#include <cstddef>

extern "C" {
void fake_tqprw_reset();
void fake_tqprw_add_printer(const char* devicePath, const char* portName, const char* deviceId);
// Bytes the printer sends after each write, delivered at most `chunk` bytes per read.
void fake_tqprw_set_reply(const unsigned char* bytes, int count, int chunk);
void fake_tqprw_fail_writes(int fail);
// The printer takes this many more bytes, then every write fails.
void fake_tqprw_fail_writes_after(int bytes);
// The next `listings` refreshes list no printer (one switched off, then on).
void fake_tqprw_absent_for(int listings);
// The next `writes` writes time out without taking a byte (a busy printer).
void fake_tqprw_time_out(int writes);
// Everything written since the reset; returns its length.
int fake_tqprw_written(unsigned char* buffer, int size);
int fake_tqprw_open_handles();
}
