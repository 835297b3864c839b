// SPDX-License-Identifier: GPL-3.0-or-later
#include "audio/tone_generator.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSink>
#include <QIODevice>
#include <QMediaDevices>
#include <algorithm>
#include <cstring>
#include <vector>

namespace vw {

// Hands the oscillator's samples to the sink as 16-bit or float mono frames.
class ToneSource : public QIODevice {
 public:
  // The oscillator runs at the format's sample rate, which may be the device's preferred rate, so
  // its phase advance per sample matches what the sink plays.
  ToneSource(const ToneRequest& request, const QAudioFormat& format)
      : oscillator_(request.waveform, request.frequency, format.sampleRate()), format_(format) {}
  ToneOscillator& oscillator() { return oscillator_; }
  bool isSequential() const override { return true; }
  // Always claims 4096 bytes more than are buffered, presenting the tone as an endless stream the
  // sink can keep pulling from.
  qint64 bytesAvailable() const override { return 4096 + QIODevice::bytesAvailable(); }

 protected:
  qint64 readData(char* data, qint64 maxSize) override {
    const int channels = std::max(1, format_.channelCount());
    const int bytesPerFrame = format_.bytesPerSample() * channels;
    // At most 4096 frames per read keeps samples_ bounded; a maxSize smaller than one frame yields
    // 0 bytes.
    const auto frames = static_cast<int>(std::min<qint64>(maxSize / bytesPerFrame, 4096));
    if (frames <= 0) return 0;
    samples_.resize(static_cast<std::size_t>(frames));
    oscillator_.render(samples_.data(), frames);
    // The one mono sample is written into every channel of the frame; offsets count samples of
    // bytesPerSample bytes each.
    for (int i = 0; i < frames; ++i)
      for (int c = 0; c < channels; ++c) {
        const float s = samples_[static_cast<std::size_t>(i)];
        const auto offset = static_cast<std::size_t>(i * channels + c) *
                            static_cast<std::size_t>(format_.bytesPerSample());
        if (format_.sampleFormat() == QAudioFormat::Float) {
          std::memcpy(data + offset, &s, sizeof s);
        } else {
          // Int16 output clamps to -1 .. 1 and scales by 32767, so 0.5 becomes 16383 and 1.2
          // becomes 32767.
          const auto v = static_cast<qint16>(std::clamp(s, -1.0f, 1.0f) * 32767);
          std::memcpy(data + offset, &v, sizeof v);
        }
      }
    return static_cast<qint64>(frames) * bytesPerFrame;
  }
  // The device is only read from, so writes report failure.
  qint64 writeData(const char*, qint64) override { return -1; }

 private:
  ToneOscillator oscillator_;
  QAudioFormat format_;
  std::vector<float> samples_;
};

ToneGenerator::ToneGenerator(const ToneRequest& request, QObject* parent)
    : QObject(parent), request_(request) {
  const QAudioDevice device = QMediaDevices::defaultAudioOutput();
  // Without a device sink_ stays null: hasOutput() is false and update() only records the request.
  if (device.isNull()) return;
  QAudioFormat format;
  format.setSampleRate(48000);
  format.setChannelCount(1);
  format.setSampleFormat(QAudioFormat::Int16);
  // The device's preferred format replaces 48 kHz mono Int16 when that is unsupported; readData
  // can only write Int16 or Float, so any other format leaves the generator without output.
  if (!device.isFormatSupported(format)) format = device.preferredFormat();
  if (format.sampleFormat() != QAudioFormat::Int16 && format.sampleFormat() != QAudioFormat::Float)
    return;
  source_ = std::make_unique<ToneSource>(request, format);
  // The source has to be open before the sink starts pulling from it.
  source_->open(QIODevice::ReadOnly);
  sink_ = std::make_unique<QAudioSink>(device, format);
  sink_->start(source_.get());
  // After a failed start both objects are dropped, so hasOutput() reports false and later updates
  // do nothing to the sound.
  if (sink_->error() != QAudio::NoError) {
    sink_.reset();
    source_.reset();
    return;
  }
  // Pushes the request's frequency and gain target to the oscillator, since the constructor alone
  // leaves the gain at zero.
  update(request);
}

ToneGenerator::~ToneGenerator() {
  // The sink is stopped and destroyed before the source closes, so nothing reads from a closed
  // device.
  if (sink_) sink_->stop();  // errors while closing are of no interest
  sink_.reset();
  if (source_) source_->close();
}

void ToneGenerator::update(const ToneRequest& request) {
  request_ = request;
  if (!sink_) return;
  // Resuming happens only while sounding; a silent request leaves a suspended output suspended
  // while the gain target still updates.
  if (request.sounding && sink_->state() == QAudio::SuspendedState) sink_->resume();
  source_->oscillator().setFrequency(request.frequency);
  source_->oscillator().setTarget(request.gain, request.timeConstant);
}

}  // namespace vw
