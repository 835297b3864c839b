// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// One buzzer's or speaker's voice: an oscillator played through the default sound output.
// Without a sound device it stays silent and does nothing else.

#include <QObject>
#include <memory>

#include "audio/tone_oscillator.h"

class QAudioSink;

namespace vw {

class ToneSource;

class ToneGenerator : public QObject {
 public:
  // Opens the output for the request's waveform and frequency; silent at first.
  explicit ToneGenerator(const ToneRequest& request, QObject* parent = nullptr);
  // Stops the oscillator and closes the output.
  ~ToneGenerator() override;

  // Sends the gain toward the request's target; a suspended output resumes while sounding.
  void update(const ToneRequest& request);
  // False when no sound device could be opened.
  bool hasOutput() const { return sink_ != nullptr; }
  const ToneRequest& request() const { return request_; }

 private:
  ToneRequest request_;
  std::unique_ptr<ToneSource> source_;
  std::unique_ptr<QAudioSink> sink_;
};

}  // namespace vw
