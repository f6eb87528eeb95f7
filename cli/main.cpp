// kbln04ctl: the command-line companion of the КБ-ЛН-04 service tool.

#include <string>
#include <vector>

#include "cli/CommandLine.h"

int main(int argc, char** argv) { return kbln::ctl::RunCommandLine(std::vector<std::string>(argv + 1, argv + argc)); }
