// Stands in for the auth client's passkey (WebAuthn) module, which this app never
// calls: the client builds its passkey helper as it is made and its passkey sign-in
// asks whether the browser supports passkeys first, so both find this one and the
// passkey code stays out of the bundle. Any other call throws.
const leftOut = (): never => {
  throw new Error('Passkeys are not part of this app');
};

export const createCredential = leftOut;
export const getCredential = leftOut;
export const deserializeCredentialCreationOptions = leftOut;
export const deserializeCredentialRequestOptions = leftOut;
export const serializeCredentialCreationResponse = leftOut;
export const serializeCredentialRequestResponse = leftOut;
export const browserSupportsWebAuthn = (): boolean => false;
export const webAuthnAbortService = { createNewAbortSignal: leftOut, cancelCeremony: (): void => {} };

export class WebAuthnApi {}
