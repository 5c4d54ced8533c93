/*
 * Defines the single ScdGlobals object, segaCd, that the unit's functions share.
 */
#include "segacd/segacd.h"

ScdGlobals segaCd;
