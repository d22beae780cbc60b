#include "ads/ad_network_base.h"
