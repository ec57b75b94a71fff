// Stands in for the auth client's Ethereum sign-in module, which this app never calls:
// the wallet code stays out of the bundle, and a call throws.
const leftOut = (): never => {
  throw new Error('Wallet sign-in is not part of this app');
};

export const createSiweMessage = leftOut;
export const fromHex = leftOut;
export const getAddress = leftOut;
export const toHex = leftOut;
