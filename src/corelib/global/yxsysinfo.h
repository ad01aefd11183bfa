// yxsysinfo.h - facts about the system the program runs on, for reports
// and for tests that depend on the platform.
#ifndef YXSYSINFO_H
#define YXSYSINFO_H

#include "yxglobal.h"

class YxString;

class YX_CORE_EXPORT YxSysInfo
{
public:
    YxSysInfo() = delete;

    // The distribution's short name in lower case ("debian", "ubuntu", ...):
    // ID= of /etc/os-release (or /usr/lib/os-release), else "linux".
    static YxString productType();
    // VERSION_ID= of the same file ("12", "22.04"), else "unknown".
    static YxString productVersion();
    // PRETTY_NAME= of the same file, else "<kernelType> <kernelVersion>".
    static YxString prettyProductName();
    // "linux" (the lower-case uname system name).
    static YxString kernelType();
    // The kernel release, for example "6.1.0-18-amd64".
    static YxString kernelVersion();
    static YxString machineHostName();
    // The architecture of the processor ("x86_64", "arm64", "i386", ...).
    static YxString currentCpuArchitecture();
    // The architecture this library was built for.
    static YxString buildCpuArchitecture();
    // "<arch>-<endianness>-<data model>", for example "x86_64-little_endian-lp64".
    static YxString buildAbi();
};

#endif // YXSYSINFO_H
