#pragma once
// Writes a spooled job to a printer's port: a USB port (USB001 ...) through the USB port
// library, a file port by its path (absolute, or relative to the spool folder). Other ports
// (LPT1:, COM1:, network ports) cannot take a job here.
#include <string>

namespace tq::spooler {

struct PortTarget;

// True when the port took every byte of the job file.
bool sendJobToPort(const std::string& jobFile, const PortTarget& target, const std::string& spoolFolder);

// A file port: a port name with a "/" in it.
bool isFilePort(const std::string& portName);

} // namespace tq::spooler
