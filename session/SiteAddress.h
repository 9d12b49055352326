#pragma once
// A site's address as the user may type it: a host, or a whole address such as
// "ftp://user:password@host:port/dir". Normalising moves the parts into their own fields.
#include "sites/SiteRecord.h"

namespace session {

// Server is trimmed, loses a leading "ftp://" and then a leading "http://" (in any case) and
// every space. A user part before the first "@" goes to User and, after its first ":", to
// Password (both cut to their widths); a path from the first "/" on goes to InitialDir; a port
// after the first ":" goes to Port. An IPv6 address stands in brackets, "[::1]" or
// "ftp://user@[2001:db8::1]:2121/dir", and Server receives it without them; an address with
// more than one ":" and no brackets is an IPv6 address without a port. Whatever is not in
// the address keeps its field's value.
SiteRecord ParseSiteAddress(SiteRecord site);

}  // namespace session
