// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The output monitor's serial tabs joined to the running bench: the bytes the shown
// microcontroller sends and its Serial.begin rate reach the monitor and the plotter, what
// the user types goes to the chip, and the sketch editor hears whether its firmware went onto
// the chip. `Bench` is the running bench's QObject, with the signals serialReceived(partId,
// bytes, simSeconds), serialBaudChanged(partId, baud) and firmwareLoaded(partId, running,
// message) and the slot sendSerial(bytes).

#include <QByteArray>
#include <QObject>
#include <QString>

#include "lab/panels/output_monitor.h"
#include "lab/panels/serial_monitor.h"
#include "lab/panels/serial_plotter.h"
#include "lab/panels/sketch_editor.h"

namespace vw::lab {

template <typename Bench>
void connectBenchSerial(Bench* bench, OutputMonitor* monitor) {
  // Only the microcontroller whose sketch the monitor shows speaks in its tabs.
  auto shown = [monitor](const QString& partId) {
    return partId.toStdString() == monitor->mcuId();
  };
  QObject::connect(bench, &Bench::serialReceived, monitor,
                   [monitor, shown](const QString& partId, const QByteArray& bytes, double seconds) {
                     if (!shown(partId)) return;
                     monitor->serialMonitor()->appendSerial(bytes, seconds);
                     monitor->serialPlotter()->appendSerial(bytes, seconds);
                   });
  QObject::connect(bench, &Bench::serialBaudChanged, monitor,
                   [monitor, shown](const QString& partId, int baud) {
                     if (shown(partId)) monitor->serialMonitor()->setSketchBaud(baud);
                   });
  QObject::connect(monitor->serialMonitor(), &SerialMonitor::sendRequested, bench,
                   &Bench::sendSerial);
  QObject::connect(bench, &Bench::firmwareLoaded, monitor,
                   [monitor, shown](const QString& partId, bool running, const QString& message) {
                     if (shown(partId)) monitor->sketchPanel()->showFirmwareLoaded(running, message);
                   });
}

}  // namespace vw::lab
