// The headless player's keys: endless standard input (`yes | intro`) fills the
// type-ahead buffer as far as the platform's holds, and is then read once a wait, not
// again and again.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <string>

#include "host/headless/headless_host.h"
#include "machine/machine.h"

namespace {

TEST(HeadlessInput, EndlessInputFillsTheBufferAndIsReadOnceAWait) {
    int ends[2];
    ASSERT_EQ(::pipe(ends), 0);
    const std::string endless(32 * 1024, 'y');
    ASSERT_EQ(::write(ends[1], endless.data(), endless.size()),
              static_cast<ssize_t>(endless.size()));
    auto machine = machine::Machine::real_time_machine();
    host::HeadlessHost host(ends[0]);
    machine->set_host(&host);
    // Three waits of a tick each: a reader that does not stop at a full buffer takes
    // all of the pipe in the first.
    for (int wait = 0; wait < 3; ++wait) host.idle(*machine, machine->now() + machine::PIT_HZ / 18);
    EXPECT_EQ(machine->keyboard().buffered_keys(), machine::Keyboard::CAPACITY);
    int left = 0;
    ASSERT_EQ(::ioctl(ends[0], FIONREAD, &left), 0);
    EXPECT_GE(left, static_cast<int>(endless.size()) - 3 * 64) << "bytes read: far too many";
    ::close(ends[0]);
    ::close(ends[1]);
}

}  // namespace
