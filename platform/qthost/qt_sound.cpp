#include "platform/qthost/qt_sound.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSink>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QIODevice>
#include <QMediaDevices>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <cstring>

namespace kit {

// Where a sound is, seen from the program's thread while the audio thread plays it.
struct QtSound::Status {
  std::atomic<bool> heard{false};  // its last sample has been played
  std::atomic<bool> over{false};   // its stream is closed: played, failed or stopped
};

namespace {

qint64 msOf(double seconds) { return qint64(std::max(0.0, seconds) * 1000.0); }

// The file's samples in the layout the audio sink takes, and after them silence for
// as long as the sink reads. An audio stream that is closed drops whatever it still
// holds, up to a few tenths of a second: the silence is what is dropped, never the
// end of the sound.
class Samples final : public QIODevice {
 public:
  Samples(const QString& path, const sound::WavFormat& f) : file_(path), f_(f), left_(f.dataBytes) {}

  bool start() {
    return file_.open(QIODevice::ReadOnly) && file_.seek(qint64(f_.dataOffset)) &&
           open(QIODevice::ReadOnly | QIODevice::Unbuffered);
  }

  // 24-bit samples go to the sink as 32-bit ones: Qt has no 24-bit layout.
  QAudioFormat format() const {
    QAudioFormat out;
    out.setSampleRate(f_.rate);
    out.setChannelCount(f_.channels);
    out.setSampleFormat(f_.bits == 8    ? QAudioFormat::UInt8
                        : f_.bits == 16 ? QAudioFormat::Int16
                                        : QAudioFormat::Int32);
    return out;
  }

  qint64 bytesPerSecond() const { return qint64(f_.rate) * outFrameBytes(); }

  bool isSequential() const override { return true; }
  // There is always more: the samples, then silence.
  qint64 bytesAvailable() const override {
    return std::max<qint64>(block_.size() - at_, qint64(kBlockFrames) * outFrameBytes()) + QIODevice::bytesAvailable();
  }

 protected:
  qint64 readData(char* out, qint64 max) override {
    qint64 done = 0;
    while (done < max) {
      if (at_ == block_.size()) refill();
      const qint64 n = std::min<qint64>(max - done, block_.size() - at_);
      std::memcpy(out + done, block_.constData() + at_, std::size_t(n));
      at_ += n;
      done += n;
    }
    return done;
  }
  qint64 writeData(const char*, qint64) override { return -1; }

 private:
  static constexpr uint64_t kBlockFrames = 4096;

  int outFrameBytes() const { return f_.channels * (f_.bits == 24 ? 4 : f_.bits / 8); }

  void refill() {
    block_.clear();
    at_ = 0;
    const uint64_t inFrame = uint64_t(f_.frameBytes());
    const uint64_t frames = std::min<uint64_t>(left_ / inFrame, kBlockFrames);
    if (frames > 0) {
      QByteArray raw(qsizetype(frames * inFrame), '\0');
      const qint64 got = file_.read(raw.data(), raw.size());
      const uint64_t whole = got > 0 ? uint64_t(got) / inFrame : 0;
      // A file cut short since its header was read ends its samples there.
      left_ = whole == frames ? left_ - whole * inFrame : 0;
      if (f_.bits != 24) {
        block_ = raw.left(qsizetype(whole * inFrame));
      } else {
        block_.resize(qsizetype(whole * inFrame / 3 * 4));
        char* o = block_.data();
        for (qsizetype i = 0; i + 2 < qsizetype(whole * inFrame); i += 3) {
          *o++ = 0;
          *o++ = raw[i];
          *o++ = raw[i + 1];
          *o++ = raw[i + 2];
        }
      }
    }
    if (block_.isEmpty()) {
      const char silence = f_.bits == 8 ? char(0x80) : '\0';  // 8-bit samples are unsigned
      block_ = QByteArray(qsizetype(kBlockFrames) * outFrameBytes(), silence);
    }
  }

  QFile file_;
  const sound::WavFormat f_;
  uint64_t left_;  // bytes of samples not yet read from the file
  QByteArray block_;
  qsizetype at_ = 0;
};

// One sound on the audio thread: its stream stays open until the sink reports that
// it has played past the sound's last sample, or until its time is up.
class Voice final : public QObject {
 public:
  Voice(QObject* home, std::shared_ptr<QtSound::Status> status, const QString& path, const sound::WavFormat& f,
        const QAudioDevice& device, qint64 limitMs)
      : QObject(home),
        status_(std::move(status)),
        samples_(path, f),
        device_(device),
        lengthUs_(qint64(double(f.frames()) * 1e6 / f.rate)),
        limitMs_(limitMs) {}
  // The sink reads the samples: it goes before them.
  ~Voice() override { delete sink_; }

  void start() {
    clock_.start();
    if (!samples_.start()) return end();
    sink_ = new QAudioSink(device_, samples_.format(), this);
    // A generous buffer: a busy machine may keep this thread from running for a good
    // part of a second, and a stream that has run dry drops the samples that come late.
    sink_->setBufferSize(samples_.bytesPerSecond());
    connect(sink_, &QAudioSink::stateChanged, this, [this](QAudio::State s) {
      if (s == QAudio::StoppedState && sink_->error() != QAudio::NoError) end();
    });
    sink_->start(&samples_);
    if (sink_->state() == QAudio::StoppedState) return end();
    auto* tick = new QTimer(this);
    tick->setTimerType(Qt::PreciseTimer);
    connect(tick, &QTimer::timeout, this, &Voice::check);
    tick->start(10);
  }

 private:
  // The sink's processed time is the time played so far, as far as the server can
  // tell while it plays: the stream stays open for a little of the silence after the
  // sound as well.
  static constexpr qint64 kAfterUs = 100000;

  void check() {
    const qint64 played = sink_->processedUSecs();
    if (played >= lengthUs_) status_->heard = true;
    if (played >= lengthUs_ + kAfterUs || clock_.elapsed() > limitMs_) end();
  }

  void end() {
    if (ended_) return;
    ended_ = true;
    if (sink_) sink_->stop();
    status_->over = true;
    deleteLater();
  }

  std::shared_ptr<QtSound::Status> status_;
  Samples samples_;
  QAudioDevice device_;
  QAudioSink* sink_ = nullptr;
  QElapsedTimer clock_;
  const qint64 lengthUs_;
  const qint64 limitMs_;
  bool ended_ = false;
};

}  // namespace

QtSound::QtSound() = default;
QtSound::~QtSound() { finish(); }

void QtSound::play(const std::string& path, const sound::WavFormat& format, bool wait) {
  prune();
  // No audio output at all: nothing can play, and nothing must wait for it.
  if (QMediaDevices::audioOutputs().isEmpty()) return;
  if (!thread_) {
    thread_ = std::make_unique<QThread>();
    thread_->setObjectName(QStringLiteral("dral sound"));
    home_ = new QObject;
    home_->moveToThread(thread_.get());
    thread_->start();
  }
  auto status = std::make_shared<Status>();
  playing_.push_back(status);
  // A sound is stopped at its length and the server's margin, wherever it is then.
  const qint64 limitMs = msOf(format.seconds() + sound::kWaitMargin);
  // A name relative to the working directory, as the program gives it, must not be
  // taken relative to anything else.
  const QString file = QFileInfo(QString::fromStdString(path)).absoluteFilePath();
  const QAudioDevice device = QMediaDevices::defaultAudioOutput();
  QMetaObject::invokeMethod(
      home_, [home = home_, status, file, format, device, limitMs] {
        (new Voice(home, status, file, format, device, limitMs))->start();
      },
      Qt::QueuedConnection);
  if (!wait) return;
  // The window's events that arrive meanwhile are queued for the program as usual.
  QElapsedTimer clock;
  clock.start();
  const qint64 waitMs = std::min(limitMs, msOf(sound::kLongestWait));
  QEventLoop loop;
  QTimer tick;
  tick.setTimerType(Qt::PreciseTimer);
  QObject::connect(&tick, &QTimer::timeout, &loop, [&] {
    if (status->heard || status->over || clock.elapsed() >= waitMs) loop.quit();
  });
  tick.start(10);
  loop.exec();
}

void QtSound::prune() {
  std::erase_if(playing_, [](const std::shared_ptr<Status>& s) { return bool(s->over); });
}

void QtSound::finish() {
  if (!thread_) return;
  QDeadlineTimer deadline(msOf(sound::kLongestWait));
  for (;;) {
    prune();
    if (playing_.empty() || deadline.hasExpired()) break;
    QThread::msleep(10);
  }
  // What is left is stopped with its sounds' streams; then the thread ends.
  QMetaObject::invokeMethod(
      home_, [home = home_] {
        delete home;
        QThread::currentThread()->quit();
      },
      Qt::QueuedConnection);
  home_ = nullptr;
  playing_.clear();
  // Closing the streams takes the thread a moment, longer on a busy machine; it must
  // have ended before the process's statics go, the audio library's among them. An
  // audio server that does not answer must not hold the end of the run all the same:
  // past the bound the thread is left to the end of the process.
  if (thread_->wait(QDeadlineTimer(msOf(sound::kLongestWait))))
    thread_.reset();
  else
    (void)thread_.release();
}

}  // namespace kit
