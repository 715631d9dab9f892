// The scripted host: a queue of keys released by virtual time, a clock that
// only delays move, and a record of tones and bells, so screen tests run
// without a terminal and without waiting.
#include "console/scripted_host.h"

#include <algorithm>

void ScriptedHost::type(const std::string& text, int64_t at_ms) {
  for (char c : text) keys_.push_back(ScriptedKey{static_cast<uint8_t>(c), at_ms});
}

void ScriptedHost::press(int key, int64_t at_ms) { keys_.push_back(ScriptedKey{key, at_ms}); }

void ScriptedHost::press_extended(int scan_code, int64_t at_ms) {
  keys_.push_back(ScriptedKey{extended_key(scan_code), at_ms});
}

void ScriptedHost::show(const Screen& screen) {
  if (screen.version == shown_version_) return;
  shown_version_ = screen.version;
  ++shows_;
}

// The program idles while no key is due; a script that has run dry must not
// leave a test spinning forever on the virtual clock.
void ScriptedHost::check_idle() {
  if (!keys_.empty()) {
    idle_since_ = -1;
    return;
  }
  if (idle_since_ < 0) idle_since_ = now_;
  if (now_ - idle_since_ > idle_limit_ms_) throw ScriptExhausted();
}

int ScriptedHost::take_front() {
  const ScriptedKey k = keys_.front();
  keys_.pop_front();
  if (k.key != 3) return k.key;
  stop_ = HostStop::Break;
  return -1;
}

int ScriptedHost::poll_key() {
  if (keys_.empty() || keys_.front().at_ms > now_) return -1;
  return take_front();
}

int ScriptedHost::wait_key() {
  // As the terminal host does: a stop already noticed (a Ctrl-C polled just
  // before) ends the wait at once.
  if (stop_ != HostStop::None) return -1;
  if (keys_.empty()) throw ScriptExhausted();
  now_ = std::max(now_, keys_.front().at_ms);
  return take_front();
}

void ScriptedHost::sleep_ms(int ms) {
  now_ += ms;
  check_idle();
}

void ScriptedHost::tone(int hz) {
  speaker_hz_ = hz;
  tones_.push_back(ToneEvent{now_, hz});
}

void ScriptedHost::bell() { tones_.push_back(ToneEvent{now_, -1}); }

bool ScriptedHost::num_lock_on() {
  if (num_lock_polls_left_ == 0) num_lock_ = false;
  if (num_lock_polls_left_ > 0) --num_lock_polls_left_;
  return num_lock_;
}

HostStop ScriptedHost::pending_stop() { return stop_; }
