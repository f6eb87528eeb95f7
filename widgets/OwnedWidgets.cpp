// SPDX-License-Identifier: GPL-3.0-or-later
#include "widgets/OwnedWidgets.h"

namespace kbln {
namespace {
std::uint64_t nextCreationIndex = 0;  // the widgets live on the UI thread only
}

CreationOrdered::CreationOrdered() : creationIndex_(nextCreationIndex++) {}

}  // namespace kbln
