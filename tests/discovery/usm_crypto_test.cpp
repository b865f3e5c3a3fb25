// Known answers for the USM's cryptography: key making and localisation, the HMACs cut to
// their USM lengths, and AES-128-CFB with the IV built from boots, time and salt.
#include "discovery/usm_crypto.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

std::vector<uint8_t> hex(const std::string& s) {
  std::vector<uint8_t> out;
  for (size_t i = 0; i + 1 < s.size(); i += 2) out.push_back(uint8_t(std::stoul(s.substr(i, 2), nullptr, 16)));
  return out;
}

std::string hexOf(const uint8_t* p, size_t n) {
  static const char* kDigits = "0123456789abcdef";
  std::string s;
  for (size_t i = 0; i < n; ++i) {
    s += kDigits[p[i] >> 4];
    s += kDigits[p[i] & 15];
  }
  return s;
}

struct KeyCase {
  UsmAuth auth;
  const char* ku;   // the passphrase "maplesyrup" made into a key
  const char* kul;  // that key localised to engine 00 00 00 00 00 00 00 00 00 00 00 02
};

// MD5 and SHA-1: RFC 3414 A.3.1 and A.3.2. RFC 7860 defines the SHA-2 protocols as the same
// algorithm with the SHA-2 hashes and prints no vectors of its own; these were computed with
// another implementation (Python's hashlib) from the same passphrase and engine id.
const KeyCase kKeyCases[] = {
    {UsmAuth::Md5, "9faf3283884e92834ebc9847d8edd963", "526f5eed9fcce26f8964c2930787d82b"},
    {UsmAuth::Sha1, "9fb5cc0381497b3793528939ff788d5d79145211",
     "6695febc9288e36282235fc7151f128497b38f3f"},
    {UsmAuth::Sha224, "282a5867ee9aac639ad59df9572c7d3ac0fbc13a905b6df07dbbf00b",
     "0bd8827c6e29f8065e08e09237f177e410f69b90e1782be682075674"},
    {UsmAuth::Sha256, "ab51014d1e077f6017df2b12bee5f5aa72993177e9bb569c4dff5a4ca0b4afac",
     "8982e0e549e866db361a6b625d84cccc11162d453ee8ce3a6445c2d6776f0f8b"},
    {UsmAuth::Sha384,
     "e06eccdf2c68a06ed034723c9c26e0db3b669e1e2efed49150b55377a2e98f383c86fb836857444654b287c93f51ff64",
     "3b298f16164a11184279d5432bf169e2d2a48307de02b3d3f7e2b4f36eb6f0455a53689a3937eea07319a633d2ccba78"},
    {UsmAuth::Sha512,
     "7e4396de5aadc77be853819b98c9406265b3a9c37cc3176569847a4e4f6fba63dd3a73d04924d31a63f95a601f9385af6be4ed1b37f87d040f7c6ed6f8d38a91",
     "22a5a36cedfcc085807a128d7bc6c2382167ad6c0dbc5fdff856740f3d84c099ad1ea87a8db096714d9788bd544047c9021e4229ce27e4c0a69250adfcffbb0b"},
};

TEST(UsmCrypto, PassphrasesBecomeTheKnownKeysAndLocaliseToTheKnownEngineKeys) {
  const std::vector<uint8_t> engine = hex("000000000000000000000002");
  for (const KeyCase& c : kKeyCases) {
    UsmKey ku, kul;
    ASSERT_TRUE(usmPasswordToKey(c.auth, "maplesyrup", 10, ku)) << c.ku;
    EXPECT_EQ(hexOf(ku.bytes, ku.length), c.ku);
    ASSERT_TRUE(usmLocalizeKey(c.auth, ku, engine.data(), engine.size(), kul)) << c.ku;
    EXPECT_EQ(hexOf(kul.bytes, kul.length), c.kul);
    EXPECT_EQ(kul.length, usmKeyLength(c.auth));
  }
}

TEST(UsmCrypto, KeysAreRefusedWithoutAPassphraseAProtocolOrAnEngine) {
  UsmKey ku, kul;
  EXPECT_FALSE(usmPasswordToKey(UsmAuth::Sha256, "", 0, ku));
  EXPECT_FALSE(usmPasswordToKey(UsmAuth::None, "maplesyrup", 10, ku));
  EXPECT_EQ(ku.length, 0u);
  ASSERT_TRUE(usmPasswordToKey(UsmAuth::Sha256, "maplesyrup", 10, ku));
  const uint8_t engine[] = {0x80, 0, 0, 0, 1};
  EXPECT_FALSE(usmLocalizeKey(UsmAuth::Sha256, ku, engine, 0, kul));
  // A SHA-256 key handed to SHA-512 is a mistake, not a key.
  EXPECT_FALSE(usmLocalizeKey(UsmAuth::Sha512, ku, engine, sizeof engine, kul));
  EXPECT_EQ(kul.length, 0u);
}

TEST(UsmCrypto, HmacsAreTheKnownOnesCutToTheirUsmLengths) {
  // RFC 2202 (MD5, SHA-1) and RFC 4231 (SHA-2) test case 2: key "Jefe".
  struct Case {
    UsmAuth auth;
    const char* full;
    size_t usmLength;
  } cases[] = {
      {UsmAuth::Md5, "750c783e6ab0b503eaa86e310a5db738", 12},
      {UsmAuth::Sha1, "effcdf6ae5eb2fa2d27416d5f184df9c259a7c79", 12},
      {UsmAuth::Sha224, "a30e01098bc6dbbf45690f3a7e9e6d0f8bbea2a39e6148008fd05e44", 16},
      {UsmAuth::Sha256, "5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843", 24},
      {UsmAuth::Sha384,
       "af45d2e376484031617f78d2b58a6b1b9c7ef464f5a01b47e42ec3736322445e8e2240ca5e69e2c78b3239ecfab21649",
       32},
      {UsmAuth::Sha512,
       "164b7a7bfcf819e2e395fbe73b56e0a387bd64222e831fd610270cd7ea2505549758bf75c05a994a6d034f65f8f0e6fdcaeab1a34d4a6b4b636e070a38bce737",
       48},
  };
  UsmKey key;
  std::memcpy(key.bytes, "Jefe", 4);
  key.length = 4;
  const char* data = "what do ya want for nothing?";
  for (const Case& c : cases) {
    ASSERT_EQ(usmMacLength(c.auth), c.usmLength);
    uint8_t mac[kUsmMacMax + 1];
    std::memset(mac, 0xEE, sizeof mac);
    ASSERT_TRUE(usmMac(c.auth, key, reinterpret_cast<const uint8_t*>(data), std::strlen(data), mac));
    EXPECT_EQ(hexOf(mac, c.usmLength), std::string(c.full).substr(0, 2 * c.usmLength));
    EXPECT_EQ(mac[c.usmLength], 0xEE) << "wrote past the USM length";
  }
  EXPECT_FALSE(usmMac(UsmAuth::None, key, nullptr, 0, nullptr));
}

TEST(UsmCrypto, MacComparisonTellsEveryByte) {
  uint8_t a[24], b[24];
  for (size_t i = 0; i < sizeof a; ++i) a[i] = b[i] = uint8_t(i * 7);
  EXPECT_TRUE(usmMacEqual(a, b, sizeof a));
  for (size_t i = 0; i < sizeof a; ++i) {
    b[i] ^= 1;
    EXPECT_FALSE(usmMacEqual(a, b, sizeof a)) << i;
    b[i] ^= 1;
  }
}

TEST(UsmCrypto, AesCfbIsNistsWithTheIvOfBootsTimeAndSalt) {
  // NIST SP 800-38A F.3.13 (CFB128-AES128), its IV 00 01 .. 0F spelled as boots 0x00010203,
  // time 0x04050607 and the salt 08 .. 0F. The privacy key may be longer than 16 bytes: only
  // its first 16 count.
  UsmKey key;
  const std::vector<uint8_t> k = hex("2b7e151628aed2a6abf7158809cf4f3c");
  std::memcpy(key.bytes, k.data(), 16);
  std::memset(key.bytes + 16, 0x55, 16);
  key.length = 32;
  const uint8_t salt[8] = {8, 9, 10, 11, 12, 13, 14, 15};
  const std::vector<uint8_t> plain =
      hex("6bc1bee22e409f96e93d7e117393172aae2d8a571e03ac9c9eb76fac45af8e51"
          "30c81c46a35ce411");  // not a whole number of blocks: CFB needs no padding
  std::vector<uint8_t> sealed(plain.size()), opened(plain.size());
  ASSERT_TRUE(usmAesCfb(true, key, 0x00010203, 0x04050607, salt, plain.data(), plain.size(),
                        sealed.data()));
  EXPECT_EQ(hexOf(sealed.data(), 32),
            "3b3fd92eb72dad20333449f8e83cfb4ac8a64537a0b3a93fcde3cdad9f1ce58b");
  ASSERT_TRUE(usmAesCfb(false, key, 0x00010203, 0x04050607, salt, sealed.data(), sealed.size(),
                        opened.data()));
  EXPECT_EQ(opened, plain);
  // Another time gives another IV.
  ASSERT_TRUE(usmAesCfb(false, key, 0x00010203, 0x04050608, salt, sealed.data(), sealed.size(),
                        opened.data()));
  EXPECT_NE(opened, plain);
  UsmKey shortKey;
  shortKey.length = 8;
  EXPECT_FALSE(usmAesCfb(true, shortKey, 0, 0, salt, plain.data(), plain.size(), sealed.data()));
}

}  // namespace
