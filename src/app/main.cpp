// Entry point placeholder until the program flow lands.
int main() { return 0; }
