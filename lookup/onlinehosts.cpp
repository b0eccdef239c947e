/*
 * One OnlineHosts, built on the first call and shared by every caller.
 */
#include "lookup/onlinehosts.h"

OnlineHosts &onlineHosts()
{
    static OnlineHosts hosts;
    return hosts;
}
