// Sound playback for the Qt host through Qt Multimedia's audio sinks.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/kit/sound.h"

class QObject;
class QThread;

namespace kit {

class QtSound {
 public:
  QtSound();
  ~QtSound();
  // Plays the samples of the WAV file at `path` (laid out as `format` says). wait:
  // returns when it has played, when it fails, or after sound::kLongestWait at the
  // latest (a longer sound plays on); else returns at once and the sound plays on.
  void play(const std::string& path, const sound::WavFormat& format, bool wait);
  // Lets the sounds still playing end, for sound::kLongestWait at most, then stops
  // what is left of them.
  void finish();

  struct Status;

 private:
  void prune();
  // The sounds play on a thread of their own: the program's thread may be busy for
  // a long time (drawing, reading an event script) and a sound must not stall then.
  std::unique_ptr<QThread> thread_;
  QObject* home_ = nullptr;  // lives in thread_; the sounds playing are its children
  std::vector<std::shared_ptr<Status>> playing_;
};

}  // namespace kit
