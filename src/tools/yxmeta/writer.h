// writer.h - writes the meta-object code for the parsed classes.
#ifndef YXMETA_WRITER_H
#define YXMETA_WRITER_H

#include "model.h"

#include <string>
#include <vector>

namespace yxmeta {

// includePath: written as #include "<includePath>" first when not empty.
std::string writeMetaCode(const std::vector<ClassDef> &classes, const std::string &inputName,
                          const std::string &includePath);

} // namespace yxmeta

#endif // YXMETA_WRITER_H
