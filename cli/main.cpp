// Placeholder entry; the tool is built out in cli/.
int main() { return 0; }
