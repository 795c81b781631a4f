#pragma once

namespace kestrov {

// Whose slice of the lab the user sees: everything (admin) or their own (user).
enum class ViewerRole { admin, user };

} // namespace kestrov
