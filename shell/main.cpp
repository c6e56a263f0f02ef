// Entry point of kestrova.
int main() { return 0; }
