#include "platform/cooperative.h"

void yieldToOthers()
{
}
