export * from './bridge';
export * from './window';
