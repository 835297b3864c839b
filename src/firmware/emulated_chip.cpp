// SPDX-License-Identifier: GPL-3.0-or-later
#include "firmware/emulated_chip.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <filesystem>
#include <mutex>
#include <unordered_map>
#include <utility>

#include <avr_adc.h>
#include <avr_extint.h>
#include <avr_ioport.h>
#include <avr_timer.h>
#include <avr_twi.h>
#include <avr_uart.h>
#include <sim_avr.h>
#include <sim_cycle_timers.h>
#include <sim_elf.h>
#include <sim_io.h>
#include <sim_irq.h>

#include "firmware/phase_correct_pwm.h"

namespace vw::firmware {

namespace {

// The index is the Arduino pin number: 0 to 13 digital, 14 to 19 for a0 to a5; arduinoPinName and
// arduinoPinIndex map both ways through this table.
constexpr std::array<std::string_view, kArduinoPinCount> kPinNames = {
    "d0", "d1", "d2",  "d3",  "d4", "d5", "d6", "d7", "d8", "d9",
    "d10", "d11", "d12", "d13", "a0", "a1", "a2", "a3", "a4", "a5"};

// The three I/O ports in the order B, C, D: their names and register addresses.
struct PortRegisters {
  char name;
  uint16_t pin, ddr, port;
};
// The data-space addresses of PINx, DDRx and PORTx, indexed by kPortB, kPortC and kPortD.
constexpr std::array<PortRegisters, 3> kPorts = {{
    {'B', 0x23, 0x24, 0x25},
    {'C', 0x26, 0x27, 0x28},
    {'D', 0x29, 0x2A, 0x2B},
}};
constexpr int kPortB = 0, kPortC = 1, kPortD = 2;

struct PortBit {
  int port;
  int bit;
};
// Arduino Uno wiring: d0-d7 on PORTD, d8-d13 on PORTB, a0-a5 on PORTC.
constexpr PortBit portBitOf(int pin) {
  // Pin 10 gives port B bit 2; pin 16 (a2) gives port C bit 2.
  if (pin < 8) return {kPortD, pin};
  if (pin < 14) return {kPortB, pin - 8};
  return {kPortC, pin - 14};
}
// The inverse of portBitOf; bits 6 and 7 of ports B and C give -1 because no Arduino pin sits
// there. Port B bit 5 gives pin 13.
constexpr int pinOf(int port, int bit) {
  if (port == kPortD) return bit;
  if (port == kPortB) return bit < 6 ? 8 + bit : -1;
  return bit < 6 ? 14 + bit : -1;
}
constexpr int kFirstAnalogPin = 14;

// The timers, their registers and the pins their compare outputs drive (OCnA, OCnB).
struct TimerRegisters {
  char name;
  const TimerShape* shape;
  uint16_t controlA, controlB, compareA, compareB, inputCapture, interruptMask;
  std::array<int, 2> pins;
};
// pins lists the Arduino pins of channels A and B; timer 0 drives 6 and 5. An inputCapture of 0
// marks a timer without one, which timerChanged tests.
const std::array<TimerRegisters, 3> kTimers = {{
    {'0', &kTimer0Shape, 0x44, 0x45, 0x47, 0x48, 0, 0x6E, {6, 5}},
    {'1', &kTimer1Shape, 0x80, 0x81, 0x88, 0x8A, 0x86, 0x6F, {9, 10}},
    {'2', &kTimer2Shape, 0xB0, 0xB1, 0xB3, 0xB4, 0, 0x70, {11, 3}},
}};

// USART0: UCSR0A, UCSR0B, UCSR0C, UBRR0L, UBRR0H.
constexpr std::array<uint16_t, 5> kUartRegisters = {0xC0, 0xC1, 0xC2, 0xC4, 0xC5};
// kUbrr0 is the low byte; the high byte at kUbrr0 + 1 contributes only its low four bits.
constexpr uint16_t kUcsr0a = 0xC0, kUcsr0b = 0xC1, kUcsr0c = 0xC2, kUbrr0 = 0xC4;
constexpr uint8_t kRxen0 = 1 << 4, kTxen0 = 1 << 3, kU2x0 = 1 << 1, kUcsz02 = 1 << 2;
// The owner codes lie above the timer indexes 0 to 2, so SavedWrite.owner tells the three timers,
// the UART and the TWI apart.
constexpr int kUartOwner = 3;
constexpr int kTwiOwner = 4;
constexpr uint16_t kTwcr = 0xBC;
// Master-transmitter status codes: address or data byte, acknowledged or not.
constexpr uint8_t kSlaWriteAck = 0x18, kSlaWriteNack = 0x20, kDataAck = 0x28, kDataNack = 0x30;
// TXD, the pin that driveOf forces high while the transmitter is on.
constexpr int kTxPin = 1;
// Low byte of the stack pointer; checkStopped reads the high byte at the next address.
constexpr uint16_t kStackPointer = 0x5D;
constexpr uint16_t kRamStart = 0x100;
// Seven-bit addresses the emulated display answers to; onTwiMessage compares them with the address
// byte shifted right by one.
constexpr std::array<uint8_t, 2> kOledAddresses = {0x3C, 0x3D};

// simavr reports core faults through one process-wide logger: route them to their chip.
std::mutex registryMutex;
// Maps each core to its Impl; createCore adds the entry and destroyCore removes it, both under
// registryMutex, since logToChip may run for any chip.
std::unordered_map<const avr_t*, void*> registry;

}  // namespace

namespace {

// simavr's reader prints to the console on a file that is no ELF at all: look first.
bool hasElfMagic(const std::string& path) {
  // A file shorter than four bytes fails the fread test and counts as no ELF.
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (!file) return false;
  char magic[4] = {};
  const bool elf = std::fread(magic, 1, 4, file) == 4 && std::memcmp(magic, "\x7f" "ELF", 4) == 0;
  std::fclose(file);
  return elf;
}

}  // namespace

std::string_view arduinoPinName(int pin) {
  // An empty view for any pin outside 0 to kArduinoPinCount - 1.
  return pin >= 0 && pin < kArduinoPinCount ? kPinNames[static_cast<size_t>(pin)] : "";
}

std::optional<int> arduinoPinIndex(std::string_view name) {
  // An exact, case-sensitive match against kPinNames.
  const auto found = std::find(kPinNames.begin(), kPinNames.end(), name);
  if (found == kPinNames.end()) return std::nullopt;
  return static_cast<int>(found - kPinNames.begin());
}

// The chip's state: the simavr core, the sketch image, pin, serial and display state, and static
// callbacks that simavr calls with a Hook or the Impl itself as parameter. Those parameters point
// into this object, so it must stay in place while a core exists.
struct EmulatedChip::Impl {
  // A net voltage due at a future cycle, applied by onInputDue.
  struct TimedInput {
    uint64_t cycle;
    int pin;
    double volts;
  };
  // The write handler simavr had for one I/O register before watchWrites replaced it, and which
  // module onWatchedWrite tells afterwards.
  struct SavedWrite {
    avr_io_write_t write = nullptr;
    void* param = nullptr;
    int owner = -1;  // a timer's index, kUartOwner or kTwiOwner
  };
  // A callback parameter naming the Impl and a port, timer or compare-channel index.
  struct Hook {
    Impl* impl;
    int index;
  };

  // Owns the flash and EEPROM images, freed in ~Impl; every powerOn loads a new core from them.
  elf_firmware_t firmware{};
  avr_t* avr = nullptr;
  double vcc = 5.0;
  bool powered = false;
  std::optional<std::string> fault;
  // originTime and originCycle tie core cycles to simulated seconds, converted by timeAt and
  // cycleAt.
  double originTime = 0.0;  // the chip's time at originCycle
  uint64_t originCycle = 0;
  double idleTime = 0.0;  // the time reached while unpowered or stopped

  // The latest DDR and PORT values per port, indexed like kPorts, as the port IRQs report them.
  std::array<uint8_t, 3> ddr{}, port{};
  // The last drive reported per pin; updatePins records a change only when the drive differs from
  // this.
  std::array<PinDrive, kArduinoPinCount> drives{};
  // The last logic level given to each pin from outside; empty until a voltage arrives.
  std::array<std::optional<bool>, kArduinoPinCount> inputLevel{};
  // The last voltage set per net, applied again after every power-on.
  std::array<std::optional<double>, kArduinoPinCount> netVoltage{};
  // Per port, the bits declared as externally driven and their levels, passed to simavr in
  // applyInput.
  std::array<uint8_t, 3> externalMask{}, externalValue{};
  std::vector<TimedInput> inputs;  // ordered by cycle

  std::array<PhaseCorrectPwm, 3> pwm;
  std::array<avr_timer_t*, 3> timers{};
  // Indexed by I/O address, that is the data address through AVR_DATA_TO_IO.
  std::array<SavedWrite, MAX_IOs> savedWrites{};
  std::array<Hook, 3> portHooks{}, timerHooks{};
  std::array<Hook, 6> compareHooks{};
  std::array<bool, 6> compareLevel{};  // simavr's OCnA/OCnB outputs, by timer * 2 + channel
  avr_uart_t* uart = nullptr;
  avr_twi_t* twi = nullptr;

  std::vector<PinChange> changes;
  std::vector<SerialByte> serialOut;
  std::deque<uint8_t> serialIn;
  // Set while simavr signals its receive buffer full; feedSerial holds bytes back until onUartRoom
  // clears it.
  bool uartFull = false;

  Ssd1306Device oled;
  bool oledConnected = false;
  bool oledSelected = false;

  // The core goes first because it was loaded from the images freed after it.
  ~Impl() {
    destroyCore();
    std::free(firmware.flash);
    std::free(firmware.eeprom);
    std::free(firmware.fuse);
    std::free(firmware.lockbits);
  }

  // ---- time ------------------------------------------------------------------------------
  double timeAt(uint64_t cycle) const {
    // kClockHz cycles make one second: cycle originCycle + kClockHz maps to originTime + 1.
    return originTime + static_cast<double>(cycle - originCycle) / kClockHz;
  }
  uint64_t cycleAt(double time) const {
    // Rounded to the nearest cycle; any time before originTime gives originCycle.
    const double cycles = std::round((time - originTime) * kClockHz);
    return originCycle + static_cast<uint64_t>(std::max(0.0, cycles));
  }
  bool live() const { return powered && !fault; }
  // While not live, now is idleTime, which powerOff, checkStopped and runUntil move forward.
  double now() const { return live() ? timeAt(avr->cycle) : idleTime; }

  // ---- the core --------------------------------------------------------------------------
  void destroyCore() {
    // Unregistered before termination, so logToChip cannot reach a core that is being freed.
    if (!avr) return;
    {
      std::lock_guard lock(registryMutex);
      registry.erase(avr);
    }
    avr_terminate(avr);
    std::free(avr);
    avr = nullptr;
  }

  void createCore() {
    destroyCore();
    // Every power-on builds a fresh core, which is how the chip is reset.
    avr = avr_make_mcu_by_name("atmega328p");
    avr_init(avr);
    avr->frequency = kClockHz;
    avr_load_firmware(avr, &firmware);
    avr->sleep = [](avr_t*, avr_cycle_count_t) {};  // sleeping advances emulated time only
    applyVcc();
    {
      std::lock_guard lock(registryMutex);
      registry[avr] = this;
    }
    uint32_t uartFlags = 0;
    avr_ioctl(avr, AVR_IOCTL_UART_GET_FLAGS('0'), &uartFlags);
    // Clears the STDIO and POLL_SLEEP UART flags and keeps the other flags as simavr set them.
    uartFlags &= ~static_cast<uint32_t>(AVR_UART_FLAG_STDIO | AVR_UART_FLAG_POLL_SLEEP);
    avr_ioctl(avr, AVR_IOCTL_UART_SET_FLAGS('0'), &uartFlags);
    // Level-triggered INT0/INT1 would otherwise be polled on every cycle.
    avr_extint_set_strict_lvl_trig(avr, 0, 0);
    avr_extint_set_strict_lvl_trig(avr, 1, 0);

    // For each port, direction and PORT register changes go to onDirection and onPortRegister,
    // which recompute that port's pin drives.
    for (int p = 0; p < 3; ++p) {
      portHooks[static_cast<size_t>(p)] = {this, p};
      const uint32_t ctl = AVR_IOCTL_IOPORT_GETIRQ(kPorts[static_cast<size_t>(p)].name);
      avr_irq_register_notify(avr_io_getirq(avr, ctl, IOPORT_IRQ_DIRECTION_ALL), onDirection,
                              &portHooks[static_cast<size_t>(p)]);
      avr_irq_register_notify(avr_io_getirq(avr, ctl, IOPORT_IRQ_REG_PORT), onPortRegister,
                              &portHooks[static_cast<size_t>(p)]);
    }
    const uint32_t uartIrqs = AVR_IOCTL_UART_GETIRQ('0');
    // Transmitted bytes, and the room and full signals of the receive buffer that pace feedSerial.
    avr_irq_register_notify(avr_io_getirq(avr, uartIrqs, UART_IRQ_OUTPUT), onUartByte, this);
    avr_irq_register_notify(avr_io_getirq(avr, uartIrqs, UART_IRQ_OUT_XON), onUartRoom, this);
    avr_irq_register_notify(avr_io_getirq(avr, uartIrqs, UART_IRQ_OUT_XOFF), onUartFull, this);
    avr_irq_register_notify(avr_io_getirq(avr, AVR_IOCTL_TWI_GETIRQ(0), TWI_IRQ_OUTPUT),
                            onTwiMessage, this);
    // Must follow avr_load_firmware and the IRQ set-up: it finds the UART, TWI and timer modules
    // and wraps their register write handlers.
    watchModules();
    // simavr's reset turns the transmitter on (for its debug console); the board's does not.
    avr->data[kUcsr0b] = 0x00;
  }

  void applyVcc() {
    const auto millivolts = static_cast<uint32_t>(std::lround(std::max(0.0, vcc) * 1000.0));
    avr->vcc = avr->avcc = avr->aref = millivolts;
  }

  // ---- register watches ----------------------------------------------------------------------
  // simavr's own write handler runs first; then the chip takes what it needs from the registers.
  void watchWrites(uint16_t address, int owner) {
    // Remembers the handler in place and the owner to notify, then routes every write of that
    // register through onWatchedWrite.
    auto& io = avr->io[AVR_DATA_TO_IO(address)];
    savedWrites[AVR_DATA_TO_IO(address)] = {io.w.c, io.w.param, owner};
    io.w.c = onWatchedWrite;
    io.w.param = this;
  }

  // The saved handler, or a plain store, writes the register first, so uartChanged,
  // twiControlWritten and timerChanged read the new value; the TWI state is read before, since
  // twiControlWritten needs the state as it was.
  static void onWatchedWrite(avr_t* avr, avr_io_addr_t address, uint8_t value, void* param) {
    auto* self = static_cast<Impl*>(param);
    const SavedWrite& saved = self->savedWrites[AVR_DATA_TO_IO(address)];
    const uint8_t stateBefore = self->twi ? self->twi->state : 0;
    if (saved.write)
      saved.write(avr, address, value, saved.param);
    else
      avr->data[address] = value;
    if (saved.owner == kUartOwner)
      self->uartChanged();
    else if (saved.owner == kTwiOwner)
      self->twiControlWritten(stateBefore);
    else
      self->timerChanged(saved.owner);
  }

  void watchModules() {
    for (avr_io_t* io = avr->io_port; io; io = io->next) {
      // Finds USART '0', the TWI and the three timers among simavr's modules by their kind
      // strings.
      if (std::strcmp(io->kind, "uart") == 0) {
        auto* candidate = reinterpret_cast<avr_uart_t*>(io);
        if (candidate->name == '0') uart = candidate;
      }
      if (std::strcmp(io->kind, "twi") == 0) twi = reinterpret_cast<avr_twi_t*>(io);
      if (std::strcmp(io->kind, "timer") != 0) continue;
      auto* timer = reinterpret_cast<avr_timer_t*>(io);
      for (size_t t = 0; t < kTimers.size(); ++t)
        if (kTimers[t].name == timer->name) timers[t] = timer;
    }
    for (size_t t = 0; t < kTimers.size(); ++t) {
      timerHooks[t] = {this, static_cast<int>(t)};
      const TimerRegisters& r = kTimers[t];
      for (uint16_t address : {r.controlA, r.controlB, r.compareA, r.compareB, r.interruptMask})
        watchWrites(address, static_cast<int>(t));
      // For 16-bit timers the high bytes of the compare and input-capture registers are watched
      // too, so a write to either half refreshes the waveform.
      if (r.shape->sixteenBit) {
        for (uint16_t address : {r.compareA, r.compareB, r.inputCapture, r.inputCapture})
          watchWrites(static_cast<uint16_t>(address + 1), static_cast<int>(t));
        watchWrites(r.inputCapture, static_cast<int>(t));
      }
      // Where simavr runs the waveform itself (fast PWM, CTC), its compare outputs say the level.
      for (int channel = 0; channel < 2; ++channel) {
        // The hook index is timer * 2 + channel, the same index compareLevel uses.
        compareHooks[t * 2 + static_cast<size_t>(channel)] = {this, static_cast<int>(t * 2) + channel};
        avr_irq_register_notify(
            avr_io_getirq(avr, AVR_IOCTL_TIMER_GETIRQ(r.name), TIMER_IRQ_OUT_COMP + channel),
            onCompareOutput, &compareHooks[t * 2 + static_cast<size_t>(channel)]);
      }
    }
    for (uint16_t address : kUartRegisters) watchWrites(address, kUartOwner);
    watchWrites(kTwcr, kTwiOwner);
  }

  // ---- timers ------------------------------------------------------------------------------
  uint16_t word(uint16_t address, bool sixteenBit) const {
    // Low byte at address, high byte at address + 1 only for 16-bit registers.
    return static_cast<uint16_t>(avr->data[address] |
                                 (sixteenBit ? avr->data[address + 1] << 8 : 0));
  }

  void timerChanged(int t) {
    const TimerRegisters& r = kTimers[static_cast<size_t>(t)];
    TimerRegisterValues values;
    values.controlA = avr->data[r.controlA];
    values.controlB = avr->data[r.controlB];
    values.compareA = word(r.compareA, r.shape->sixteenBit);
    values.compareB = word(r.compareB, r.shape->sixteenBit);
    if (r.inputCapture) values.inputCapture = word(r.inputCapture, true);
    // When settings holds a value, this timer's PhaseCorrectPwm takes over and simavr's own events
    // for it are cancelled.
    const auto settings = phaseCorrectSettings(*r.shape, values);
    // simavr 1.6 has no phase-correct mode: it would raise a meaningless overflow every TOP+1
    // = 1 prescaled tick (every 64 cycles for analogWrite's timers), which slows the whole
    // chip. Its events go; the waveform below raises the timer's flags and interrupts instead.
    if (settings) cancelCoreTimerEvents(t);
    PhaseCorrectPwm& wave = pwm[static_cast<size_t>(t)];
    wave.configure(avr->cycle, settings);
    // Any event from an earlier configuration is dropped before the next is scheduled, so a timer
    // never has two pending.
    avr_cycle_timer_cancel(avr, onPwmEvent, &timerHooks[static_cast<size_t>(t)]);
    if (const auto next = wave.nextEvent(avr->cycle, interruptsWanted(t)))
      avr_cycle_timer_register(avr, *next - avr->cycle, onPwmEvent,
                               &timerHooks[static_cast<size_t>(t)]);
    // Ports B and D carry every compare-output pin (3, 5, 6, 9, 10 and 11).
    updatePins(kPortB, avr->cycle);
    updatePins(kPortD, avr->cycle);
  }

  static void onCompareOutput(avr_irq_t*, uint32_t value, void* param) {
    const auto* hook = static_cast<Hook*>(param);
    Impl* self = hook->impl;
    // Only bit 0 of the IRQ value is the level; driveOf reads it when simavr produces the
    // waveform.
    self->compareLevel[static_cast<size_t>(hook->index)] = (value & 1) != 0;
    self->updatePins(kPortB, self->avr->cycle);
    self->updatePins(kPortD, self->avr->cycle);
  }

  void cancelCoreTimerEvents(int t) {
    avr_timer_t* timer = timers[static_cast<size_t>(t)];
    if (!timer) return;
    std::vector<avr_cycle_timer_t> events;
    // The events are gathered first and cancelled afterwards, so the walk does not run through a
    // list that cancelling changes; every event whose parameter is this timer goes.
    for (auto* slot = avr->cycle_timers.timer; slot; slot = slot->next)
      if (slot->param == timer) events.push_back(slot->timer);
    for (avr_cycle_timer_t event : events) avr_cycle_timer_cancel(avr, event, timer);
  }

  // Only while one of the timer's interrupts is enabled are BOTTOM and every compare match
  // worth an event; the flags then read right too.
  bool interruptsWanted(int t) const { return avr->data[kTimers[static_cast<size_t>(t)].interruptMask] != 0; }

  static avr_cycle_count_t onPwmEvent(avr_t* avr, avr_cycle_count_t when, void* param) {
    const auto* hook = static_cast<Hook*>(param);
    Impl* self = hook->impl;
    const auto t = static_cast<size_t>(hook->index);
    PhaseCorrectPwm& wave = self->pwm[t];
    // Brings the waveform to the event's cycle before the pins and interrupts are worked out.
    wave.advanceTo(when);
    self->updatePins(kPortB, when);
    self->updatePins(kPortD, when);
    const bool interrupts = self->interruptsWanted(hook->index);
    if (avr_timer_t* timer = self->timers[t]; timer && interrupts) {
      const auto events = wave.eventsAt(when);
      if (events.bottom) avr_raise_interrupt(avr, &timer->overflow);
      for (int channel = 0; channel < 2; ++channel)
        if (events.match[static_cast<size_t>(channel)])
          avr_raise_interrupt(avr, &timer->comp[channel].interrupt);
    }
    // Returning the next absolute cycle keeps the event going; 0 ends it until timerChanged
    // registers it again.
    return wave.nextEvent(when, interrupts).value_or(0);
  }

  // ---- pins out ----------------------------------------------------------------------------
  PinDrive driveOf(int pin, uint64_t cycle) {
    // Order of precedence: TXD under the transmitter, then an input pin (pull-up or floating by
    // its PORT bit), then a connected compare output, then the PORT bit.
    const auto [p, bit] = portBitOf(pin);
    const bool portBit = (port[static_cast<size_t>(p)] >> bit) & 1;
    // The UART's transmitter takes TXD over, idling high.
    if (pin == kTxPin && (avr->data[kUcsr0b] & kTxen0)) return PinDrive::High;
    if (!((ddr[static_cast<size_t>(p)] >> bit) & 1)) return portBit ? PinDrive::PullUp : PinDrive::Floating;
    for (size_t t = 0; t < kTimers.size(); ++t)
      for (int channel = 0; channel < 2; ++channel) {
        if (kTimers[t].pins[static_cast<size_t>(channel)] != pin) continue;
        // A phase-correct wave that gives no level leaves the loop to go on; without one, non-zero
        // COM bits in controlA (bits 7-6 for channel A, 5-4 for B) hand the pin to simavr's
        // compare output.
        if (pwm[t].active()) {
          if (const auto level = pwm[t].level(channel, cycle))
            return *level ? PinDrive::High : PinDrive::Low;
        } else if ((avr->data[kTimers[t].controlA] >> (channel == 0 ? 6 : 4)) & 3) {
          return compareLevel[t * 2 + static_cast<size_t>(channel)] ? PinDrive::High : PinDrive::Low;
        }
      }
    return portBit ? PinDrive::High : PinDrive::Low;
  }

  void updatePins(int p, uint64_t cycle) {
    for (int bit = 0; bit < 8; ++bit) {
      const int pin = pinOf(p, bit);
      if (pin < 0) continue;
      const PinDrive drive = driveOf(pin, cycle);
      if (drive == drives[static_cast<size_t>(pin)]) continue;
      drives[static_cast<size_t>(pin)] = drive;
      // The change carries the time of the cycle given, which in onPwmEvent is the event's cycle
      // rather than the core's.
      changes.push_back({timeAt(cycle), pin, drive});
    }
  }

  static void onDirection(avr_irq_t*, uint32_t value, void* param) {
    const auto* hook = static_cast<Hook*>(param);
    hook->impl->ddr[static_cast<size_t>(hook->index)] = static_cast<uint8_t>(value);
    hook->impl->updatePins(hook->index, hook->impl->avr->cycle);
  }

  static void onPortRegister(avr_irq_t*, uint32_t value, void* param) {
    const auto* hook = static_cast<Hook*>(param);
    hook->impl->port[static_cast<size_t>(hook->index)] = static_cast<uint8_t>(value);
    hook->impl->updatePins(hook->index, hook->impl->avr->cycle);
  }

  // Called at power-off; only pins not already floating are recorded as changes.
  void floatAllPins(double time) {
    for (int pin = 0; pin < kArduinoPinCount; ++pin) {
      if (drives[static_cast<size_t>(pin)] == PinDrive::Floating) continue;
      drives[static_cast<size_t>(pin)] = PinDrive::Floating;
      changes.push_back({time, pin, PinDrive::Floating});
    }
  }

  // ---- pins in -----------------------------------------------------------------------------
  void applyInput(int pin, double volts) {
    netVoltage[static_cast<size_t>(pin)] = volts;
    if (pin >= kFirstAnalogPin) {
      // Analog pins also feed the ADC in millivolts, clamped to 0 up to twice vcc: 5.2 V at a vcc
      // of 5 gives 5200.
      const double millivolts = std::clamp(volts, 0.0, 2.0 * std::max(vcc, 0.0)) * 1000.0;
      avr_raise_irq(avr_io_getirq(avr, AVR_IOCTL_ADC_GETIRQ, ADC_IRQ_ADC0 + pin - kFirstAnalogPin),
                    static_cast<uint32_t>(std::lround(millivolts)));
    }
    const auto [p, bit] = portBitOf(pin);
    const auto& registers = kPorts[static_cast<size_t>(p)];
    const bool previous = inputLevel[static_cast<size_t>(pin)].value_or(
        (avr->data[registers.pin] >> bit) & 1);
    // Hysteresis: below 0.3 vcc is low, above 0.6 vcc high, and between them the level stays. At 5
    // V, 1.4 V is low, 3.1 V high and 2.5 V unchanged; the first time, the previous level comes
    // from the PIN register.
    const bool level = volts < 0.3 * vcc ? false : volts > 0.6 * vcc ? true : previous;
    // The same level as before tells simavr nothing more.
    if (inputLevel[static_cast<size_t>(pin)] == level) return;
    inputLevel[static_cast<size_t>(pin)] = level;
    // Declared external, the level survives the sketch's later writes to the PORT register.
    const auto mask = static_cast<uint8_t>(1 << bit);
    externalMask[static_cast<size_t>(p)] |= mask;
    externalValue[static_cast<size_t>(p)] =
        static_cast<uint8_t>((externalValue[static_cast<size_t>(p)] & ~mask) | (level ? mask : 0));
    avr_ioport_external_t external{};
    external.name = static_cast<unsigned>(registers.name);
    external.mask = externalMask[static_cast<size_t>(p)];
    external.value = externalValue[static_cast<size_t>(p)];
    avr_ioctl(avr, AVR_IOCTL_IOPORT_SET_EXTERNAL(registers.name), &external);
    // The pin's IRQ is raised last, so simavr's port sees the new level with the external state
    // already set.
    avr_raise_irq(avr_io_getirq(avr, AVR_IOCTL_IOPORT_GETIRQ(registers.name), bit), level ? 1 : 0);
  }

  void scheduleInputs() {
    // One pending event at most, due at the earliest input.
    avr_cycle_timer_cancel(avr, onInputDue, this);
    // The delay counts from the current cycle; setNetVoltage only queues inputs later than it.
    if (!inputs.empty())
      avr_cycle_timer_register(avr, inputs.front().cycle - avr->cycle, onInputDue, this);
  }

  static avr_cycle_count_t onInputDue(avr_t* avr, avr_cycle_count_t, void* param) {
    auto* self = static_cast<Impl*>(param);
    auto& inputs = self->inputs;
    size_t due = 0;
    // Applies in order every input due by now, so several inputs at one cycle all take effect; the
    // return is the next absolute cycle, or 0 to stop.
    while (due < inputs.size() && inputs[due].cycle <= avr->cycle) {
      self->applyInput(inputs[due].pin, inputs[due].volts);
      ++due;
    }
    inputs.erase(inputs.begin(), inputs.begin() + static_cast<std::ptrdiff_t>(due));
    return inputs.empty() ? 0 : inputs.front().cycle;
  }

  // ---- UART --------------------------------------------------------------------------------
  static void onUartByte(avr_irq_t*, uint32_t value, void* param) {
    auto* self = static_cast<Impl*>(param);
    // Stamped with the time of the core's current cycle.
    self->serialOut.push_back({self->timeAt(self->avr->cycle), static_cast<uint8_t>(value)});
  }
  static void onUartRoom(avr_irq_t*, uint32_t value, void* param) {
    auto* self = static_cast<Impl*>(param);
    // Only a non-zero XON counts; feeding then resumes.
    if (!value) return;
    self->uartFull = false;
    self->feedSerial();
  }
  static void onUartFull(avr_irq_t*, uint32_t value, void* param) {
    static_cast<Impl*>(param)->uartFull = value != 0;
  }
  void uartChanged() {
    // simavr counts a parity bit into every frame; the board sends start, data, parity only
    // when enabled, and stop bits.
    if (uart) {
      const uint8_t control = avr->data[kUcsr0c];
      // The UCSZ01:00 bits of UCSR0C and UCSZ02 of UCSR0B form a three-bit index into kDataBits.
      const int sizeBits = ((control >> 1) & 3) | ((avr->data[kUcsr0b] & kUcsz02) ? 4 : 0);
      constexpr std::array<int, 8> kDataBits = {5, 6, 7, 8, 8, 8, 8, 9};
      // Start bit, data bits, a parity bit when the UPM bits are non-zero, and one or two stop
      // bits: 8N1 gives 1 + 8 + 0 + 1 = 10.
      const int frameBits = 1 + kDataBits[static_cast<size_t>(sizeBits)] +
                            (((control >> 4) & 3) != 0 ? 1 : 0) + ((control & 0x08) ? 2 : 1);
      // UBRR0 = 103 without U2X0 gives 104 * 16 = 1664 cycles a bit, or 16640 per 8N1 byte.
      const uint32_t divisor = (avr->data[kUbrr0] | ((avr->data[kUbrr0 + 1] & 0x0F) << 8)) + 1u;
      const uint32_t cyclesPerBit = divisor * ((avr->data[kUcsr0a] & kU2x0) ? 8 : 16);
      uart->cycles_per_byte = cyclesPerBit * static_cast<uint32_t>(frameBits);
    }
    // TXEN0 decides who drives pin 1, and RXEN0 whether queued bytes may go in.
    updatePins(kPortD, avr->cycle);
    feedSerial();
  }

  void feedSerial() {
    // simavr drops bytes while the receiver is off, so they wait here until it is on.
    while (!serialIn.empty() && !uartFull && (avr->data[kUcsr0b] & kRxen0)) {
      const uint8_t byte = serialIn.front();
      serialIn.pop_front();
      // Each byte goes straight to simavr; when its buffer fills, onUartFull sets uartFull and the
      // loop stops.
      avr_raise_irq(avr_io_getirq(avr, AVR_IOCTL_UART_GETIRQ('0'), UART_IRQ_INPUT), byte);
    }
  }

  // ---- I2C ---------------------------------------------------------------------------------
  void twiReply(uint8_t condition, uint8_t address, uint8_t data) {
    avr_raise_irq(avr_io_getirq(avr, AVR_IOCTL_TWI_GETIRQ(0), TWI_IRQ_INPUT),
                  avr_twi_irq_msg(condition, address, data));
  }

  // simavr 1.6 answers the address byte of a write with the data byte's status (0x28/0x30
  // instead of 0x18/0x20), so a sketch that checks for an absent device is misled (Wire's
  // endTransmission says 3 instead of 2). The status is still pending here: put it right.
  void twiControlWritten(uint8_t stateBefore) {
    // Acts only on the write that moved the TWI into the address phase, and only for a write
    // address (R/W bit 0).
    if (!twi || (stateBefore & TWI_COND_ADDR) || !(twi->state & TWI_COND_ADDR)) return;
    if (twi->peer_addr & 1) return;
    if (twi->next_twstate == kDataAck) twi->next_twstate = kSlaWriteAck;
    if (twi->next_twstate == kDataNack) twi->next_twstate = kSlaWriteNack;
  }

  static void onTwiMessage(avr_irq_t*, uint32_t value, void* param) {
    auto* self = static_cast<Impl*>(param);
    if (!self->oledConnected) return;  // nobody answers: the master sees a NACK
    avr_twi_msg_irq_t message{};
    message.u.v = value;
    const uint8_t condition = message.u.twi.msg;
    const uint8_t address = message.u.twi.addr;
    if (condition & TWI_COND_START) {
      // Bit 0 of the address byte is R/W; the seven-bit target is matched against the display's
      // addresses.
      const uint8_t target = address >> 1;
      self->oledSelected =
          std::find(kOledAddresses.begin(), kOledAddresses.end(), target) != kOledAddresses.end();
      if (!self->oledSelected) return;
      self->oled.beginTransfer();
      // Acknowledges the address; when no display matches, oledSelected stays false and nothing
      // answers.
      self->twiReply(TWI_COND_ACK, address, 1);
    }
    if (!self->oledSelected) return;
    // After START handling, the same message still goes through the STOP, WRITE and READ tests.
    if (condition & TWI_COND_STOP) {
      self->oled.endTransfer();
      self->oledSelected = false;
    } else if (condition & TWI_COND_WRITE) {
      self->oled.receive(message.u.twi.data);
      self->twiReply(TWI_COND_ACK, address, 1);
    } else if (condition & TWI_COND_READ) {
      // The status byte: D6 set while the display is off.
      self->twiReply(TWI_COND_READ, address, self->oled.displayOn() ? 0x00 : 0x40);
    }
  }

  // ---- faults ------------------------------------------------------------------------------
  void coreError(const char* text) {
    if (fault) return;
    char message[96];
    // Only the first fault is kept.
    if (std::strstr(text, "Invalid Opcode")) {
      std::snprintf(message, sizeof message, "the sketch ran an invalid instruction at 0x%04x",
                    static_cast<unsigned>(avr->pc));
      // An invalid opcode also marks the core crashed; a write outside RAM records only the fault,
      // which checkStopped then reports as a stop.
      avr->state = cpu_Crashed;
    } else if (std::strstr(text, "out of ram") || std::strstr(text, "low registers")) {
      const char* at = std::strstr(text, "Address ");
      // Reads the hex number after "Address "; 0 when the text holds none.
      const unsigned address = at ? static_cast<unsigned>(std::strtoul(at + 8, nullptr, 16)) : 0;
      std::snprintf(message, sizeof message, "the sketch wrote outside RAM at 0x%04x", address);
    } else {
      return;  // not a fault (a lost UART byte, for example)
    }
    fault = message;
  }

  // True when the run must stop: a recorded fault, a finished or crashed core, or a stack pointer
  // outside kRamStart to ramend. For the three stops found here, idleTime is set to the current
  // time.
  bool checkStopped() {
    if (fault) return true;
    if (avr->state == cpu_Done) {
      fault = "the sketch stopped the chip";
    } else if (avr->state == cpu_Crashed) {
      char message[64];
      std::snprintf(message, sizeof message, "the chip crashed at 0x%04x",
                    static_cast<unsigned>(avr->pc));
      fault = message;
    } else {
      const unsigned sp = avr->data[kStackPointer] | (avr->data[kStackPointer + 1] << 8);
      if (sp >= kRamStart && sp <= avr->ramend) return false;
      char message[96];
      std::snprintf(message, sizeof message,
                    sp < kRamStart ? "the stack ran out of RAM into the registers (stack pointer 0x%04x)"
                                   : "the stack pointer left RAM (0x%04x): more returns than calls",
                    sp);
      fault = message;
    }
    idleTime = timeAt(avr->cycle);
    return true;
  }

  static void logToChip(avr_t* avr, const int level, const char* format, va_list arguments) {
    // Only error-level messages for a registered core reach coreError; all others are dropped.
    if (level != LOG_ERROR || !avr) return;
    char text[256];
    // Messages longer than 255 characters are cut.
    std::vsnprintf(text, sizeof text, format, arguments);
    std::lock_guard lock(registryMutex);
    if (const auto found = registry.find(avr); found != registry.end())
      static_cast<Impl*>(found->second)->coreError(text);
  }

  // Returning 0 makes the slice-end event one-shot; it exists only to wake the core at the end.
  static avr_cycle_count_t onSliceEnd(avr_t*, avr_cycle_count_t, void*) { return 0; }

  double runUntil(double until, bool stopAtPinChange) {
    if (!live()) {
      // Not live: time only moves forward, never back.
      idleTime = std::max(idleTime, until);
      return idleTime;
    }
    const uint64_t end = cycleAt(until);
    // Already at or past the end cycle: nothing runs.
    if (end <= avr->cycle) return std::max(now(), until);
    // Bytes that waited while the receiver was off get a chance before the slice starts.
    feedSerial();
    // A sleeping core jumps to its next timer event: this one keeps it from passing the end.
    avr_cycle_timer_register(avr, end - avr->cycle, onSliceEnd, this);
    const size_t changesBefore = changes.size();
    // Runs the core in avr_run steps until the end cycle, a stop, or, when asked, the first new
    // pin change.
    while (avr->cycle < end) {
      avr_run(avr);
      if (checkStopped()) break;
      if (stopAtPinChange && changes.size() > changesBefore) break;
    }
    // Cancelled whether or not it fired, so it cannot cut a later slice short.
    avr_cycle_timer_cancel(avr, onSliceEnd, this);
    // Within half a cycle of `until` counts as there.
    return avr->cycle >= end ? std::max(now(), until) : now();
  }
};

std::unique_ptr<EmulatedChip> EmulatedChip::fromElf(const std::string& path, std::string& error) {
  static std::once_flag loggerSet;
  // The logger is process-wide and set once for every chip.
  std::call_once(loggerSet, [] { avr_global_logger_set(Impl::logToChip); });
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) {
    error = "no firmware file " + path;
    return nullptr;
  }
  if (!hasElfMagic(path)) {
    error = "not an AVR firmware: " + path;
    return nullptr;
  }
  auto impl = std::make_unique<Impl>();
  elf_firmware_t read{};
  // Only flash is freed on this path.
  if (elf_read_firmware(path.c_str(), &read) != 0 || !read.flash || read.flashsize == 0) {
    std::free(read.flash);
    error = "not an AVR firmware: " + path;
    return nullptr;
  }
  // flashbase 0 with flashsize 32768 fits; one byte more does not.
  if (read.flashbase + read.flashsize > 32 * 1024) {
    std::free(read.flash);
    error = "firmware larger than the ATmega328P's 32 KB flash";
    return nullptr;
  }
  // Only the memory images: the ELF's simavr section (console registers, traces, external pin
  // states) comes from the sketch's author and is not obeyed.
  impl->firmware.flash = read.flash;
  impl->firmware.flashbase = read.flashbase;
  impl->firmware.flashsize = read.flashsize;
  impl->firmware.datasize = read.datasize;
  impl->firmware.bsssize = read.bsssize;
  impl->firmware.eeprom = read.eeprom;
  impl->firmware.eesize = read.eesize;
  // Fuse and lock bits read from the ELF are freed and never used.
  std::free(read.fuse);
  std::free(read.lockbits);
  // The MCU and clock are fixed here, not taken from the ELF.
  std::snprintf(impl->firmware.mmcu, sizeof impl->firmware.mmcu, "atmega328p");
  impl->firmware.frequency = kClockHz;
  std::unique_ptr<EmulatedChip> chip(new EmulatedChip(std::move(impl)));
  return chip;
}

EmulatedChip::EmulatedChip(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
EmulatedChip::~EmulatedChip() = default;

void EmulatedChip::powerOn(double time, double vcc) {
  Impl& s = *impl_;
  // Powering on while powered is a power cycle at that time.
  if (s.powered) powerOff(time);
  s.vcc = vcc;
  s.createCore();
  s.powered = true;
  s.fault.reset();
  s.originTime = time;
  // The origin is the fresh core's cycle, so timeAt(originCycle) is time.
  s.originCycle = s.avr->cycle;
  s.ddr = {};
  s.port = {};
  s.inputLevel = {};
  s.externalMask = {};
  s.externalValue = {};
  s.inputs.clear();
  // Waveforms, inputs, serial and display state from before the reset all go.
  s.pwm = {};
  s.serialIn.clear();
  s.uartFull = false;
  s.oled = Ssd1306Device{};
  s.oledSelected = false;
  // The nets keep their voltages through the reset.
  for (int pin = 0; pin < kArduinoPinCount; ++pin)
    if (const auto volts = s.netVoltage[static_cast<size_t>(pin)]) s.applyInput(pin, *volts);
}

void EmulatedChip::powerOff(double time) {
  Impl& s = *impl_;
  if (!s.powered) return;
  // idleTime never goes back: it is the later of time and the chip's own time.
  s.idleTime = std::max(time, s.now());
  s.floatAllPins(s.idleTime);
  s.powered = false;
  // Without a core, runUntil, setNetVoltage and sendSerial only advance time or store values until
  // the next powerOn.
  s.destroyCore();
}

bool EmulatedChip::powered() const { return impl_->powered; }
bool EmulatedChip::running() const { return impl_->live(); }
double EmulatedChip::now() const { return impl_->now(); }

double EmulatedChip::runUntil(double until, bool stopAtPinChange) {
  return impl_->runUntil(until, stopAtPinChange);
}

std::optional<double> EmulatedChip::nextKnownPinChange() const {
  const Impl& s = *impl_;
  if (!s.live()) return std::nullopt;
  std::optional<double> next;
  // Only phase-correct waveforms can say when a pin will change; empty when none is active.
  for (const PhaseCorrectPwm& wave : s.pwm)
    if (const auto cycle = wave.nextEvent(s.avr->cycle)) {
      const double time = s.timeAt(*cycle);
      if (!next || time < *next) next = time;
    }
  return next;
}

void EmulatedChip::setVcc(double volts) {
  impl_->vcc = volts;
  // A live core takes the new supply at once; otherwise createCore applies it at power-on.
  if (impl_->avr) impl_->applyVcc();
}

void EmulatedChip::setNetVoltage(int pin, double volts, double time) {
  Impl& s = *impl_;
  // Pins out of range and NaN or infinite voltages are ignored.
  if (pin < 0 || pin >= kArduinoPinCount || !std::isfinite(volts)) return;
  if (!s.live()) {
    // Kept while not live and applied at the next powerOn.
    s.netVoltage[static_cast<size_t>(pin)] = volts;
    return;
  }
  const uint64_t cycle = s.cycleAt(time);
  // A time not later than the core's cycle applies at once.
  if (cycle <= s.avr->cycle) {
    s.applyInput(pin, volts);
    return;
  }
  // upper_bound puts a new input after any already queued for the same cycle, so those keep their
  // call order.
  const auto at = std::upper_bound(s.inputs.begin(), s.inputs.end(), cycle,
                                   [](uint64_t c, const Impl::TimedInput& in) { return c < in.cycle; });
  s.inputs.insert(at, {cycle, pin, volts});
  s.scheduleInputs();
}

void EmulatedChip::sendSerial(std::string_view bytes) {
  // Queued even while unpowered, but powerOn clears the queue.
  impl_->serialIn.insert(impl_->serialIn.end(), bytes.begin(), bytes.end());
  if (impl_->live()) impl_->feedSerial();
}

void EmulatedChip::setOledConnected(bool connected) { impl_->oledConnected = connected; }
const Ssd1306Device& EmulatedChip::oled() const { return impl_->oled; }

PinDrive EmulatedChip::pinDrive(int pin) const {
  return pin >= 0 && pin < kArduinoPinCount ? impl_->drives[static_cast<size_t>(pin)]
                                            : PinDrive::Floating;
}

// Returns the changes since the last call and leaves an empty list.
std::vector<PinChange> EmulatedChip::takePinChanges() { return std::exchange(impl_->changes, {}); }
std::vector<SerialByte> EmulatedChip::takeSerial() { return std::exchange(impl_->serialOut, {}); }
const std::optional<std::string>& EmulatedChip::fault() const { return impl_->fault; }

int EmulatedChip::baud() const {
  const avr_t* avr = impl_->avr;
  // 0 while unpowered or while neither receiver nor transmitter is on.
  if (!avr || !impl_->powered || !(avr->data[kUcsr0b] & (kRxen0 | kTxen0))) return 0;
  const uint32_t divisor = (avr->data[kUbrr0] | ((avr->data[kUbrr0 + 1] & 0x0F) << 8)) + 1u;
  return nominalBaud(double(kClockHz) / (divisor * ((avr->data[kUcsr0a] & kU2x0) ? 8 : 16)));
}

int nominalBaud(double bitsPerSecond) {
  // The divisor cannot hit most rates exactly (9600 comes out at 9615): name the rate meant.
  static constexpr std::array<int, 16> kRates = {300,   600,   1200,   2400,   4800,   9600,
                                                 14400, 19200, 28800,  31250,  38400,  57600,
                                                 76800, 115200, 230400, 250000};
  // Within 2.5 percent counts as the rate: 9615 is 15 away from 9600, under its 240, so 9600.
  for (int rate : kRates)
    if (std::fabs(bitsPerSecond - rate) <= 0.025 * rate) return rate;
  return static_cast<int>(std::lround(bitsPerSecond));
}

uint64_t EmulatedChip::cycles() const {
  // Cycles since the last power-on; 0 without a core.
  return impl_->avr ? impl_->avr->cycle - impl_->originCycle : 0;
}

}  // namespace vw::firmware
