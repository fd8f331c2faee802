#include "platform/qt_sound.h"

#include <QAudioDevice>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QMediaDevices>
#include <QSoundEffect>
#include <QTimer>
#include <QUrl>
#include <algorithm>

#include "platform/sound.h"

namespace kit {

// A sound that does not wait lives here until its time is up: the effect object
// must outlive its playing. Its time is the same bound as a wait's.
struct QtSound::Playing {
  QSoundEffect effect;
  QElapsedTimer clock;
  qint64 lengthMs = 0;  // the sound's own length
  qint64 limitMs = 0;
  bool started = false;  // it has been heard playing
  // The effect reports the end when it has handed its last samples to the audio
  // server, which may be well before they are heard (or, now and then, late): a
  // sound is over only once its own length has passed too, and at the bound at the
  // latest.
  bool over() const {
    return effect.status() == QSoundEffect::Error || clock.elapsed() > limitMs ||
           (started && !effect.isPlaying() && clock.elapsed() >= lengthMs);
  }
  // The last samples may still be on their way when the effect is over: the effect
  // (and its stream) is kept a little longer, so that they are heard.
  bool gone() const { return over() && (clock.elapsed() > limitMs || clock.elapsed() >= lengthMs + kTailMs); }
  static constexpr qint64 kTailMs = 500;
};

QtSound::QtSound() = default;
QtSound::~QtSound() { stopAll(); }

void QtSound::play(const std::string& path, bool wait, double maxWaitSeconds) {
  prune();
  // No audio output at all: nothing can play, and nothing must wait for it.
  if (QMediaDevices::audioOutputs().isEmpty()) return;
  auto p = std::make_unique<Playing>();
  p->limitMs = qint64(std::max(0.0, maxWaitSeconds) * 1000.0);
  p->lengthMs = std::max<qint64>(0, p->limitMs - qint64(sound::kWaitMargin * 1000.0));
  p->clock.start();
  QObject::connect(&p->effect, &QSoundEffect::playingChanged, [raw = p.get()] {
    if (raw->effect.isPlaying()) raw->started = true;
  });
  // A name relative to the working directory, as the program gives it, must not be
  // taken relative to anything else.
  p->effect.setSource(QUrl::fromLocalFile(QFileInfo(QString::fromStdString(path)).absoluteFilePath()));
  p->effect.play();
  if (wait) {
    // Qt loads and plays the sound from its own events; the window's events that
    // arrive meanwhile are queued for the program as usual.
    QEventLoop loop;
    QTimer deadline, played;
    deadline.setSingleShot(true);
    played.setSingleShot(true);
    QObject::connect(&deadline, &QTimer::timeout, &loop, &QEventLoop::quit);
    // An end reported before the sound's length has passed is taken up again then.
    played.setTimerType(Qt::PreciseTimer);
    QObject::connect(&played, &QTimer::timeout, &loop, [&loop, &played, raw = p.get()] {
      const qint64 left = raw->lengthMs - raw->clock.elapsed();
      if (left > 0) played.start(int(left));  // woken a little early
      else if (raw->over()) loop.quit();
    });
    QObject::connect(&p->effect, &QSoundEffect::playingChanged, &loop, [&loop, raw = p.get()] {
      if (raw->over()) loop.quit();
    });
    QObject::connect(&p->effect, &QSoundEffect::statusChanged, &loop, [&loop, raw = p.get()] {
      if (raw->over()) loop.quit();
    });
    deadline.start(int(std::max<qint64>(0, p->limitMs - p->clock.elapsed())));
    played.start(int(std::max<qint64>(0, p->lengthMs - p->clock.elapsed())));
    if (!p->over()) loop.exec();
    // Past the bound it stops; else it plays out what is still on its way.
    if (p->clock.elapsed() > p->limitMs) {
      p->effect.stop();
      return;
    }
  }
  playing_.push_back(std::move(p));
}

void QtSound::prune() {
  std::erase_if(playing_, [](const std::unique_ptr<Playing>& p) { return p->gone(); });
}

void QtSound::stopAll() {
  for (auto& p : playing_) p->effect.stop();
  playing_.clear();
}

}  // namespace kit
