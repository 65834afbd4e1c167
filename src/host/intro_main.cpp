// The intro itself: reads its thirteen files from the current directory, plays in
// real time and ends after the first key. It takes no command line.
#include <iostream>

#include "assets/load_faults.h"
#include "host/headless_host.h"
#include "host/presentation.h"
#include "intro/run_intro.h"
#include "machine/machine.h"

int main() {
    auto machine = machine::Machine::real_time_machine();
    host::HeadlessHost host;
    machine->set_host(&host);
    machine::BoundMachine bound(*machine);
    int status = run_intro();
    if (status != 0) host::print_load_faults(std::cerr, machine->data_directory());
    return status;
}
