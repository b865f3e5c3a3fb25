#pragma once
// The cryptography of SNMPv3's User-based Security Model, all of it from OpenSSL's libcrypto:
// keys made from passphrases and localised to one engine (RFC 3414 A.2), the HMAC that
// authenticates a whole message (HMAC-MD5-96 and HMAC-SHA-96 of RFC 3414, the SHA-2 family of
// RFC 7860), and AES-128 in CFB mode for privacy (RFC 3826).
//
// Keys are secrets: usmWipe clears them when they are no longer needed.
#include <cstddef>
#include <cstdint>

enum class UsmAuth : uint8_t { None = 0, Md5, Sha1, Sha224, Sha256, Sha384, Sha512 };
enum class UsmPriv : uint8_t { None = 0, Aes128 };

constexpr size_t kUsmKeyMax = 64;  // the longest digest (SHA-512)
constexpr size_t kUsmMacMax = 48;  // the longest authentication parameter (SHA-512's, 384 bits)
constexpr size_t kUsmSaltSize = 8;
constexpr size_t kUsmAesKeySize = 16;

// A key as the hash of the authentication protocol makes it.
struct UsmKey {
  uint8_t bytes[kUsmKeyMax] = {};
  uint32_t length = 0;  // 0: no key
};

// The digest length of the protocol's hash (the key length): 16, 20, 28, 32, 48, 64; 0 for None.
size_t usmKeyLength(UsmAuth auth);
// The length of msgAuthenticationParameters, the HMAC cut short: 12, 12, 16, 24, 32, 48; 0 for
// None.
size_t usmMacLength(UsmAuth auth);

// The user's key from a passphrase: the hash of the passphrase repeated to 1,048,576 bytes.
// False (key empty) for None or an empty passphrase.
bool usmPasswordToKey(UsmAuth auth, const char* passphrase, size_t length, UsmKey& key);

// The key localised to one engine: hash(key, engineId, key). False (out empty) when the key
// does not belong to the protocol or the engine id is empty.
bool usmLocalizeKey(UsmAuth auth, const UsmKey& key, const uint8_t* engineId, size_t idLength,
                    UsmKey& out);

// The HMAC of data with a key (in USM the localised key), cut to usmMacLength(auth) bytes into
// mac.
bool usmMac(UsmAuth auth, const UsmKey& key, const uint8_t* data, size_t n, uint8_t* mac);

// Compares two MACs in constant time.
bool usmMacEqual(const uint8_t* a, const uint8_t* b, size_t n);

// AES-128-CFB over n bytes (no padding: out is as long as in), with the IV of RFC 3826: the
// engine's boots and time (most significant byte first) followed by the salt. The key is the
// first 16 bytes of the localised privacy key.
bool usmAesCfb(bool encrypt, const UsmKey& privKey, uint32_t boots, uint32_t time,
               const uint8_t salt[kUsmSaltSize], const uint8_t* in, size_t n, uint8_t* out);

// Fills out with bytes from the system's random source; false when it has none.
bool usmRandom(void* out, size_t n);

// Clears memory that held a secret, in a way the compiler keeps.
void usmWipe(void* p, size_t n);
inline void usmWipe(UsmKey& key) {
  usmWipe(key.bytes, sizeof key.bytes);
  key.length = 0;
}
