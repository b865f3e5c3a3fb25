#pragma once
// The run's layer-2 steps: following neighbours to the devices behind them, and, at the end,
// matching every neighbour into links.
#include <cstdint>

#include "discovery/discovery_job.h"
#include "discovery/discovery_scan.h"

// The job's layer-2 records in the order of its devices (null for a device without one).
std::vector<const L2Device*> discoveryLayer2Tables(const DiscoveryJob& job);

// Scans the neighbours' management addresses (IPv4, with the job's communities) that belong
// to no device of the run, breadth first from the devices the run holds now (hop 0), up to
// job.layer2Hops hops, and never once the run holds kL2MaxDevices devices. A neighbour is
// tried at its addresses in turn until one answers; an address that answers no community
// leaves nothing behind (the neighbour stays unmanaged); one whose tables then fail to read
// keeps its device with the address, as a visit does. Done, Cancelled (the cancel byte was
// seen), or NoMemory with the address being scanned in `at`.
ScanResult followDiscoveryNeighbours(DiscoveryJob& job, uint8_t at[4]);

// Matches every neighbour into job.links. A device that did not answer SNMP (named after its
// address) takes the system name the first neighbour entry naming it gives. False when
// memory runs out (job.links empty).
bool matchDiscoveryLayer2(DiscoveryJob& job);
