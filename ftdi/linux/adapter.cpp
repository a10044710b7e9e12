#include "ftdi/linux/adapter.h"

#include "comport/linux/device_name.h"
#include "ftdi/linux/usb_location.h"

#include <ftdi.h>
#include <libusb.h>

#include <vector>

namespace {
// AN232R-01: in bit-bang mode the FT232R puts out pin states at 16 times the
// baud rate set. libftdi's ftdi_set_baudrate multiplies the rate it is given
// by 4 once bit-bang is on (its documentation of ftdi_set_baudrate and
// BITMODE_*), so the rate is set after the mode, at a quarter of the baud.
constexpr int PinStatesPerBaud = 16;
constexpr int LibFtdiBitBangFactor = 4;
// The read-back of a transfer's last bytes waits for the latency timer
// (DS_FT232R: 1..255 ms, 16 by default): the shortest keeps the round trip
// short.
constexpr unsigned char LatencyMs = 1;
}  // namespace

struct TLibFtdiAdapter::TImpl {
  explicit TImpl(TLinuxPaths paths) : Paths(std::move(paths)) {}
  ~TImpl() { CloseContext(); }

  TLinuxPaths Paths;
  ftdi_context* Context = nullptr;
  bool UsbOpen = false;
  std::string LastError;

  int Check(int result) {
    if (result < 0) LastError = ftdi_get_error_string(Context);
    return result < 0 ? result : 0;
  }

  // libftdi sets no error text when a bulk transfer fails (its text would
  // still be the last call's, "all fine" after the open), and gives -1
  // without libusb's reason when the transfer did not complete. So the words
  // are made here: an adapter that no longer answers a control request with
  // libusb's "no such device" was unplugged; otherwise libusb's reason where
  // the number is one of libusb's.
  int TransferFailed(int result) {
    int configuration = 0;
    const int probe = libusb_get_configuration(Context->usb_dev, &configuration);
    if (probe == LIBUSB_ERROR_NO_DEVICE) {
      LastError = std::string("the adapter was unplugged (") + libusb_strerror(LIBUSB_ERROR_NO_DEVICE) + ")";
      return LIBUSB_ERROR_NO_DEVICE;
    }
    LastError = "a USB transfer to the adapter did not complete";
    if (result < -1) LastError += std::string(" (") + libusb_strerror(static_cast<libusb_error>(result)) + ")";
    return result;
  }

  TAdapterOpen Refuse(TAdapterOpen why, std::string text) {
    LastError = std::move(text);
    CloseContext();
    return why;
  }

  void CloseContext() {
    if (Context == nullptr) return;
    if (UsbOpen) {
      // Back to the serial mode before the driver gets the chip again.
      ftdi_set_bitmode(Context, 0, BITMODE_RESET);
      ftdi_usb_close(Context);
    }
    UsbOpen = false;
    ftdi_free(Context);
    Context = nullptr;
  }
};

TLibFtdiAdapter::TLibFtdiAdapter(TLinuxPaths paths) : Impl_(std::make_unique<TImpl>(std::move(paths))) {}
TLibFtdiAdapter::~TLibFtdiAdapter() = default;

TAdapterOpen TLibFtdiAdapter::Open(const std::string& portName) {
  TImpl& s = *Impl_;
  s.CloseContext();
  const TResolvedDevice device = ResolveDevice(s.Paths.DevDir, portName);
  if (device.Error != 0) return s.Refuse(TAdapterOpen::NotFtdi, portName + " is not a serial device");
  const std::optional<TUsbLocation> usb = UsbLocationOf(s.Paths, device.DeviceName);
  if (!usb || usb->Vendor != FtdiVendor)
    return s.Refuse(TAdapterOpen::NotFtdi, device.DeviceName + " is not on an FTDI USB adapter");
  if (!HasSyncBitBang(*usb))
    return s.Refuse(TAdapterOpen::NotFtdi, device.DeviceName + " is on an FTDI chip other than the FT232R");
  s.Context = ftdi_new();
  if (s.Context == nullptr) return s.Refuse(TAdapterOpen::Failed, "libftdi could not start");
  // libftdi detaches ftdi_sio on opening; this mode has libusb attach it
  // again when the device is closed, so the tty comes back.
  s.Context->module_detach_mode = AUTO_DETACH_REATACH_SIO_MODULE;
  if (ftdi_usb_open_bus_addr(s.Context, static_cast<std::uint8_t>(usb->Bus), static_cast<std::uint8_t>(usb->Address)) <
      0)
    return s.Refuse(TAdapterOpen::Failed, ftdi_get_error_string(s.Context));
  s.UsbOpen = true;
  if (s.Check(ftdi_set_latency_timer(s.Context, LatencyMs)) != 0 || s.Check(ftdi_tcioflush(s.Context)) != 0) {
    const std::string reason = s.LastError;
    return s.Refuse(TAdapterOpen::Failed, reason);
  }
  return TAdapterOpen::Opened;
}

int TLibFtdiAdapter::SetSyncBitBang(std::uint8_t outputMask, std::uint8_t initialPins) {
  TImpl& s = *Impl_;
  if (const int error = s.Check(ftdi_set_bitmode(s.Context, outputMask, BITMODE_SYNCBB)); error != 0) return error;
  std::uint8_t sampled = 0;
  return Exchange(&initialPins, 1, &sampled);
}

int TLibFtdiAdapter::SetPinRate(int statesPerSecond) {
  TImpl& s = *Impl_;
  const int baud = statesPerSecond / PinStatesPerBaud / LibFtdiBitBangFactor;
  return s.Check(ftdi_set_baudrate(s.Context, baud));
}

// The write and the read-back are both under way at once: the chip only
// puts a byte out while it has room for the sample, and its buffers (128
// bytes in, 256 out) are far smaller than a transfer.
int TLibFtdiAdapter::Exchange(const std::uint8_t* out, std::size_t count, std::uint8_t* in) {
  TImpl& s = *Impl_;
  std::vector<unsigned char> writing(out, out + count);
  ftdi_transfer_control* read = ftdi_read_data_submit(s.Context, in, static_cast<int>(count));
  if (read == nullptr) return s.TransferFailed(-1);
  ftdi_transfer_control* write = ftdi_write_data_submit(s.Context, writing.data(), static_cast<int>(count));
  const int written = write != nullptr ? ftdi_transfer_data_done(write) : -1;
  const int received = ftdi_transfer_data_done(read);
  if (written < 0) return s.TransferFailed(written);
  if (received < 0) return s.TransferFailed(received);
  if (static_cast<std::size_t>(received) != count) {
    s.LastError = "a USB transfer did not complete: the adapter sent back fewer pin samples than it put out";
    return -1;
  }
  return 0;
}

void TLibFtdiAdapter::Close() { Impl_->CloseContext(); }

std::string TLibFtdiAdapter::ErrorText() const { return Impl_->LastError; }
