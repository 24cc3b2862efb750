namespace game {

// Registers this subsystem's object types and creation code.
void register_challenges() {}

}  // namespace game
