// The scripted host, for tests: keys come from a script (each optionally not
// before a given virtual time), delays advance a virtual clock instead of
// sleeping, tones and bells are recorded, and the cell model stays readable.
// Whole screens run in microseconds this way.
#pragma once

#include <cstdint>
#include <deque>
#include <stdexcept>
#include <string>
#include <vector>

#include "console/host.h"

// Thrown when the program waits for a key the script does not have; a test
// that runs a flow until its script ends catches it and looks at the screen.
struct ScriptExhausted : std::runtime_error {
  ScriptExhausted() : std::runtime_error("key script exhausted") {}
};

struct ScriptedKey {
  int key;         // host key code (character, extended_key(scan) or 3 for Ctrl-C)
  int64_t at_ms;   // not delivered before this virtual time
};

struct ToneEvent {
  int64_t at_ms;  // virtual time of the change
  int hz;         // 0 = speaker off, -1 = bell
};

class ScriptedHost : public ConsoleHost {
 public:
  // Keys to deliver, in order.
  void type(const std::string& text, int64_t at_ms = 0);
  void press(int key, int64_t at_ms = 0);
  void press_extended(int scan_code, int64_t at_ms = 0);
  // A stop (signal, lost terminal) noticed at the next console operation.
  void request_stop(HostStop stop) { stop_ = stop; }
  void set_num_lock(bool on) { num_lock_ = on; }
  // Num Lock switches itself off after this many polls of its state.
  void num_lock_off_after(int polls) { num_lock_polls_left_ = polls; }
  // Wait budget: virtual ms the program may idle with an empty script.
  void set_idle_limit(int64_t ms) { idle_limit_ms_ = ms; }

  int64_t clock() const { return now_; }
  const std::vector<ToneEvent>& tones() const { return tones_; }
  bool speaker_on() const { return speaker_hz_ != 0; }
  size_t keys_left() const { return keys_.size(); }
  int shows() const { return shows_; }
  bool restored() const { return restored_; }

  void show(const Screen& screen) override;
  int poll_key() override;
  int wait_key() override;
  void sleep_ms(int ms) override;
  int64_t now_ms() override { return now_; }
  void tone(int hz) override;
  void bell() override;
  bool num_lock_on() override;
  void restore() override { restored_ = true; }
  HostStop pending_stop() override;

 private:
  void check_idle();
  int take_front();

  std::deque<ScriptedKey> keys_;
  std::vector<ToneEvent> tones_;
  int64_t now_ = 0;
  int64_t idle_since_ = -1;
  int64_t idle_limit_ms_ = int64_t{60} * 60 * 1000;
  int speaker_hz_ = 0;
  bool num_lock_ = false;
  int num_lock_polls_left_ = -1;
  bool restored_ = false;
  int shows_ = 0;
  uint64_t shown_version_ = 0;
  HostStop stop_ = HostStop::None;
};
