// Compiled only by the layer tests: includes a header of the layer above.
#include KM_PROBE_HEADER
