// Entry point of kvrecast.
int main() { return 0; }
