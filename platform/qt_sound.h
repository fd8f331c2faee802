// Sound playback for the Qt host through Qt Multimedia's sound effects.
#pragma once
#include <memory>
#include <string>
#include <vector>

namespace kit {

class QtSound {
 public:
  QtSound();
  ~QtSound();
  // Plays the WAV file. wait: returns when it has played, when it fails, or after
  // maxWaitSeconds at the latest; else returns at once and the sound plays on.
  void play(const std::string& path, bool wait, double maxWaitSeconds);
  // Stops every sound still playing.
  void stopAll();

 private:
  struct Playing;
  void prune();
  std::vector<std::unique_ptr<Playing>> playing_;
};

}  // namespace kit
