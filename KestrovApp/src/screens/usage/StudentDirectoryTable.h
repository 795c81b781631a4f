#pragma once

#include "screens/usage/ODStudentDirectory.h"

namespace kestrov::StudentDirectoryTable {

// The lab's member table as the build read it from the deployment folder (KESTROV_STUDENT_DIRECTORY); empty when
// the build was given none. The source is generated at configure time.
QList<ODStudentDirectoryRow> rows();

} // namespace kestrov::StudentDirectoryTable
