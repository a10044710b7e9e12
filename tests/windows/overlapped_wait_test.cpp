// The wait behind line watching, on an overlapped pipe: wine has no serial
// device to wait on, but a pipe read pends the same way until data comes.
#include "comport/windows/overlapped_wait.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>

namespace {

constexpr int Cancelled = -1;

class OverlappedPipe : public ::testing::Test {
protected:
  HANDLE Reader = INVALID_HANDLE_VALUE;
  HANDLE Writer = INVALID_HANDLE_VALUE;
  HANDLE Done = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  HANDLE Cancel = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  TOverlappedRequest Request = [this] {
    TOverlappedRequest request;
    request.Overlapped.hEvent = Done;
    return request;
  }();
  char Received = 0;
  int Withdrawals = 0;

  void SetUp() override {
    const std::string name = "\\\\.\\pipe\\overlapped_wait_test_" + std::to_string(GetCurrentProcessId());
    Reader = CreateNamedPipeA(name.c_str(), PIPE_ACCESS_INBOUND | FILE_FLAG_OVERLAPPED, PIPE_TYPE_BYTE | PIPE_WAIT, 1,
                              16, 16, 0, nullptr);
    ASSERT_NE(Reader, INVALID_HANDLE_VALUE) << GetLastError();
    Writer = CreateFileA(name.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(Writer, INVALID_HANDLE_VALUE) << GetLastError();
  }

  void TearDown() override {
    if (Writer != INVALID_HANDLE_VALUE) CloseHandle(Writer);
    if (Reader != INVALID_HANDLE_VALUE) CloseHandle(Reader);
    // The request must have ended before its memory goes.
    EXPECT_TRUE(SettleAfterClose(Request, 5000));
    CloseHandle(Done);
    CloseHandle(Cancel);
  }

  // A read of one byte: it stays in flight until the writer sends one.
  // `cancelOn` is the handle the cancel is aimed at: another one than the
  // reader's stands for a driver that ignores the cancel (as wine's serial
  // layer does for a pending WaitCommEvent).
  int AwaitByte(HANDLE handle, HANDLE cancelOn, const TOverlappedWithdraw& withdraw = {}) {
    return AwaitOverlapped(
        cancelOn, Request, Cancel, Cancelled,
        [&](OVERLAPPED& overlapped) { return ReadFile(handle, &Received, 1, nullptr, &overlapped); },
        [&] {
          ++Withdrawals;
          if (withdraw) withdraw();
        },
        200);
  }
  int AwaitByte(HANDLE handle) { return AwaitByte(handle, handle); }

  void Send(char byte) {
    DWORD written = 0;
    ASSERT_TRUE(WriteFile(Writer, &byte, 1, &written, nullptr)) << GetLastError();
  }

  // Lets the other thread act once the waiter is (most likely) blocked; the
  // tests hold either way, they only take the pending road less surely.
  static void Pause() { Sleep(50); }
};

TEST_F(OverlappedPipe, ACompletedRequestIsReported) {
  std::thread writer([this] {
    Pause();
    Send('x');
  });
  EXPECT_EQ(AwaitByte(Reader), 0);
  writer.join();
  EXPECT_EQ(Received, 'x');
}

TEST_F(OverlappedPipe, ARequestDoneAtOnceIsReported) {
  Send('y');
  EXPECT_EQ(AwaitByte(Reader), 0);
  EXPECT_EQ(Received, 'y');
}

TEST_F(OverlappedPipe, TheCancelEventEndsAPendingRequest) {
  std::thread canceller([this] {
    Pause();
    SetEvent(Cancel);
  });
  EXPECT_EQ(AwaitByte(Reader), Cancelled);
  canceller.join();
  EXPECT_EQ(Withdrawals, 1);
  EXPECT_FALSE(Request.InFlight);
}

TEST_F(OverlappedPipe, NothingArrivesAfterACancel) {
  // The cancelled read is really withdrawn: a byte sent afterwards is not
  // written into the buffer of the finished wait, and the next request gets it.
  SetEvent(Cancel);
  EXPECT_EQ(AwaitByte(Reader), Cancelled);
  Received = 0;
  Send('z');
  EXPECT_EQ(Received, 0);
  ResetEvent(Cancel);
  EXPECT_EQ(AwaitByte(Reader), 0);
  EXPECT_EQ(Received, 'z');
}

TEST_F(OverlappedPipe, TheWithdrawalComesFirstAndEndsWhatTheCancelDoesNot) {
  // As SetCommMask ends a pending WaitCommEvent that the cancel leaves alone.
  SetEvent(Cancel);
  EXPECT_EQ(AwaitByte(Reader, Writer, [this] { Send('m'); }), Cancelled);
  EXPECT_EQ(Withdrawals, 1);
  EXPECT_FALSE(Request.InFlight);
  EXPECT_EQ(Received, 'm') << "the request ended by the withdrawal was collected";
}

TEST_F(OverlappedPipe, ARequestThatNothingEndsIsLeftToTheClose) {
  // Neither the withdrawal nor the cancel reaches it: the wait still returns
  // at once, and closing the handle ends the request.
  SetEvent(Cancel);
  EXPECT_EQ(AwaitByte(Reader, Writer), Cancelled);
  EXPECT_TRUE(Request.InFlight);
  EXPECT_FALSE(SettleAfterClose(Request, 0)) << "still pending while the handle is open";
  CloseHandle(Reader);
  Reader = INVALID_HANDLE_VALUE;
  EXPECT_TRUE(SettleAfterClose(Request, 5000));
  EXPECT_FALSE(Request.InFlight);
}

TEST_F(OverlappedPipe, AFailedStartIsReturned) { EXPECT_EQ(AwaitByte(INVALID_HANDLE_VALUE), ERROR_INVALID_HANDLE); }

}  // namespace
