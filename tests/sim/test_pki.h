// A certificate authority made for one test, and the server certificates it
// signs, written as PEM files into a folder of the test's own.
//   TestPki pki(dir);
//   TestPki::Leaf leaf = pki.Issue("IP:127.0.0.1");
//   httplib::SSLServer server(leaf.cert.c_str(), leaf.key.c_str());
//   setenv("SSL_CERT_FILE", pki.CaFile().c_str(), 1);
#pragma once
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <cstdio>
#include <string>

namespace tw::test {

// The CA is made once in the constructor and signs each leaf that Issue makes. Keys and
// certificates go to files because the server and the client's trust settings take paths; the
// files are not removed here, so the folder's owner has to do that.
class TestPki {
 public:
  struct Leaf {
    std::string cert, key;
  };

  TestPki(std::string dir, const char* name = "Twin Walls test CA")
      : dir_(std::move(dir)), caKey_(EVP_EC_gen("P-256")) {
    ca_ = Make(caKey_, name, nullptr, nullptr, -1, 30, "");
    // The name becomes the file name, as in Twin_Walls_test_CA.pem, so two CAs in one folder need
    // different names.
    caFile_ = dir_ + "/" + Slug(name) + ".pem";
    Write(caFile_, ca_);
  }
  ~TestPki() {
    X509_free(ca_);
    EVP_PKEY_free(caKey_);
  }
  // The raw OpenSSL pointers are owned, and a copy would free them twice.
  TestPki(const TestPki&) = delete;
  TestPki& operator=(const TestPki&) = delete;

  const std::string& CaFile() const { return caFile_; }

  // A server certificate for `san` ("IP:127.0.0.1", "DNS:localhost"), valid
  // from `fromDays` to `toDays` away from now.
  Leaf Issue(const std::string& san, long fromDays = -1, long toDays = 30) {
    EVP_PKEY* key = EVP_EC_gen("P-256");
    X509* cert = Make(key, "config server", ca_, caKey_, fromDays, toDays, san);
    // Cuts the 4 characters of ".pem", so the first leaf becomes Twin_Walls_test_CA_leaf1.pem with
    // its key in Twin_Walls_test_CA_leaf1.key.
    const std::string base =
        caFile_.substr(0, caFile_.size() - 4) + "_leaf" + std::to_string(++issued_);
    Leaf leaf{base + ".pem", base + ".key"};
    Write(leaf.cert, cert);
    if (std::FILE* f = std::fopen(leaf.key.c_str(), "w")) {
      // Without a cipher the key is written unencrypted, so the server can load it with no
      // passphrase.
      PEM_write_PrivateKey(f, key, nullptr, nullptr, 0, nullptr, nullptr);
      std::fclose(f);
    }
    X509_free(cert);
    EVP_PKEY_free(key);
    return leaf;
  }

  // The CA under its subject hash, as a trust folder (SSL_CERT_DIR) holds it.
  std::string WriteHashedInto(const std::string& folder) const {
    char name[16];
    // OpenSSL looks a CA up by eight hex digits of its subject hash and a running number, 0 for
    // the first. With the final zero that takes 11 of the 16 bytes.
    std::snprintf(name, sizeof name, "%08lx.0", X509_subject_name_hash(ca_));
    Write(folder + "/" + name, ca_);
    return folder;
  }

 private:
  static std::string Slug(std::string s) {
    for (char& c : s)
      if (c == ' ') c = '_';
    return s;
  }
  static void Write(const std::string& path, X509* cert) {
    if (std::FILE* f = std::fopen(path.c_str(), "w")) {
      PEM_write_X509(f, cert);
      std::fclose(f);
    }
  }
  static void Extend(X509* cert, X509* issuer, int nid, const std::string& value) {
    X509V3_CTX ctx;
    X509V3_set_ctx_nodb(&ctx);
    // "hash" and "keyid" are worked out from the certificates in this context. A CA has no issuer,
    // so it stands as its own.
    X509V3_set_ctx(&ctx, issuer ? issuer : cert, cert, nullptr, nullptr, 0);
    if (X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value.c_str())) {
      // The certificate takes a copy, so the extension is freed here.
      X509_add_ext(cert, ext, -1);
      X509_EXTENSION_free(ext);
    }
  }
  X509* Make(EVP_PKEY* key, const char* cn, X509* issuer, EVP_PKEY* issuerKey, long fromDays,
             long toDays, const std::string& san) {
    X509* x = X509_new();
    // The field counts from zero: 2 means X.509 version 3, the one that allows extensions.
    X509_set_version(x, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(x), ++serial_);
    // Days become seconds: -1 gives -86400, so a certificate is already valid when it is made.
    X509_gmtime_adj(X509_getm_notBefore(x), fromDays * 86400);
    X509_gmtime_adj(X509_getm_notAfter(x), toDays * 86400);
    X509_set_pubkey(x, key);
    X509_NAME* subject = X509_get_subject_name(x);
    X509_NAME_add_entry_by_txt(subject, "CN", MBSTRING_ASC,
                               reinterpret_cast<const unsigned char*>(cn), -1, -1, 0);
    X509_set_issuer_name(x, issuer ? X509_get_subject_name(issuer) : subject);
    // Needs the public key set above. The CA must carry this identifier, as its leaves copy it
    // into their authority key identifier.
    Extend(x, issuer, NID_subject_key_identifier, "hash");
    if (!issuer) {
      Extend(x, issuer, NID_basic_constraints, "critical,CA:TRUE");
      Extend(x, issuer, NID_key_usage, "critical,keyCertSign,cRLSign");
    } else {
      Extend(x, issuer, NID_basic_constraints, "CA:FALSE");
      Extend(x, issuer, NID_authority_key_identifier, "keyid");
      Extend(x, issuer, NID_ext_key_usage, "serverAuth");
      // The client checks the host against this entry; the common name "config server" is no host
      // at all.
      Extend(x, issuer, NID_subject_alt_name, san);
    }
    // Signing comes last because the signature covers everything set above. Without an issuer key
    // the certificate signs itself, which makes it a root.
    X509_sign(x, issuerKey ? issuerKey : key, EVP_sha256());
    return x;
  }

  std::string dir_;
  EVP_PKEY* caKey_;
  X509* ca_ = nullptr;
  std::string caFile_;
  long serial_ = 0;
  int issued_ = 0;
};

}  // namespace tw::test
