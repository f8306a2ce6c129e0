// GoogleTest's own hook for port settings, taken in place of its empty
// default. GoogleTest's thread support on Windows needs a Notification built
// on std::mutex, which mingw-w64's win32-thread compiler lacks; this one is
// a Win32 event. The tests themselves run on one thread.
#ifndef CMD2SCR_TESTS_WINDOWS_GTEST_CUSTOM_PORT_H_
#define CMD2SCR_TESTS_WINDOWS_GTEST_CUSTOM_PORT_H_

#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

namespace testing {
namespace internal {

class Notification {
 public:
  Notification() : event_(CreateEventA(NULL, TRUE, FALSE, NULL)) {}
  ~Notification() {
    if (event_ != NULL)
      CloseHandle(event_);
  }
  Notification(const Notification&) = delete;
  Notification& operator=(const Notification&) = delete;

  void Notify() { SetEvent(event_); }
  void WaitForNotification() { WaitForSingleObject(event_, INFINITE); }

 private:
  HANDLE event_;
};

}  // namespace internal
}  // namespace testing

#define GTEST_HAS_NOTIFICATION_ 1

#endif  // CMD2SCR_TESTS_WINDOWS_GTEST_CUSTOM_PORT_H_
