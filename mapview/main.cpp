// dral: the footprint viewer. The whole run is the main routine.
int main() { return 0; }
